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

}  // namespace
}  // namespace vortiga
