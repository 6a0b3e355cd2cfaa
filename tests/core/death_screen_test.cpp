// The death screen: the dim cover and the scores come with the death buttons,
// which stay centred whether or not the key button is offered.
#include <gtest/gtest.h>

#include "core/score.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

TEST(DeathScreen, DimsTheFieldShowsTheScoresAndCentresTheButtons) {
  struct Case {
    int keys;
    std::vector<std::pair<const char*, float>> buttons;
  } cases[] = {{0, {{"Again", -160}, {"Exit", 160}}},
               {2, {{"Again", -320}, {"Exit", 0}, {"Key", 320}}}};
  for (const Case& c : cases) {
    test::Harness h;
    h.prefs->setInt(stored_keys::keysCount, c.keys);
    h.prefs->setInt(stored_keys::score, 50);
    h.start(2);
    h.stepSeconds(2);
    EXPECT_FALSE(h.find("DeathDim")->activeInHierarchy());
    ASSERT_TRUE(h.press("Debug"));
    h.stepSeconds(1);
    EXPECT_TRUE(h.find("DeathDim")->activeInHierarchy()) << c.keys;
    const int points = h.behaviour<score>()->count;
    EXPECT_EQ(h.find("RunScore")->label()->text, std::to_string(points));
    EXPECT_EQ(h.find("BestScore")->label()->text, std::to_string(std::max(50, points)));
    EXPECT_EQ(h.find("Key")->activeInHierarchy(), c.keys > 0);
    for (auto [name, x] : c.buttons) EXPECT_EQ(h.find(name)->uiRect()->offset.x, x) << name;
    ASSERT_TRUE(h.press("Again"));
    h.step(2);
    EXPECT_FALSE(h.find("DeathDim")->activeInHierarchy()) << c.keys;
  }
}

// The labels and the row are set again on a change while the screen shows,
// and laid out afresh at the next death.
TEST(DeathScreen, FollowsAChangeWhileItShowsAndLaysOutAgainAtTheNextDeath) {
  test::Harness h;
  h.prefs->setInt(stored_keys::keysCount, 2);
  h.prefs->setInt(stored_keys::score, 50);
  h.start(2);
  h.stepSeconds(2);
  ASSERT_TRUE(h.press("Debug"));
  h.stepSeconds(1);
  ASSERT_TRUE(h.find("Key")->activeInHierarchy());
  h.find("Key")->setActive(false);
  h.behaviour<score>()->count = 1234;
  h.step();
  EXPECT_EQ(h.find("RunScore")->label()->text, "1234");
  EXPECT_EQ(h.find("BestScore")->label()->text, "1234");
  EXPECT_EQ(h.find("Again")->uiRect()->offset.x, -160);
  EXPECT_EQ(h.find("Exit")->uiRect()->offset.x, 160);
  ASSERT_TRUE(h.press("Again"));
  h.step(2);
  h.find("Again")->uiRect()->offset.x = 999;
  h.find("RunScore")->label()->setText("stale");
  ASSERT_TRUE(h.press("Debug"));
  h.stepSeconds(1);
  ASSERT_TRUE(h.find("DeathDim")->activeInHierarchy());
  EXPECT_EQ(h.find("RunScore")->label()->text, std::to_string(h.behaviour<score>()->count));
  EXPECT_EQ(h.find("Again")->uiRect()->offset.x, h.find("Key")->activeInHierarchy() ? -320 : -160);
}

}  // namespace
}  // namespace vortiga
