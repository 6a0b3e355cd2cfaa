// Walking the controls with a gamepad's d-pad or the arrow keys.
#include <gtest/gtest.h>

#include "platform/sdl/focus.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct Focus : ::testing::Test {
  test::Harness h;
  ControlFocus focus{*h.engine};
  void SetUp() override {
    h.prefs->setInt("is_first_run", 0);
    h.start(1);
    h.step();
  }
  std::string at() {
    GameObject* o = focus.focused();
    return o ? o->name() : "";
  }
  std::string step(Vec2 dir) {
    focus.move(dir);
    return at();
  }
};

TEST_F(Focus, TheMenuIsWalkedFromTheMiddleAndAPressesWhatIsFocused) {
  EXPECT_EQ(at(), "");
  EXPECT_EQ(step({0, -1}), "Play");  // nothing focused: the control nearest the middle
  EXPECT_EQ(step({0, -1}), "Quit");
  const std::string row = step({0, -1});  // down to the row of panels
  EXPECT_TRUE(row == "Wheel" || row == "Gallery" || row == "Settings") << row;
  std::string last = row;
  for (int i = 0; i < 6; ++i) last = step({1, 0});
  EXPECT_EQ(last, "Social");  // the right end stays
  EXPECT_EQ(step({-1, 0}), "Achievements");
  ASSERT_TRUE(focus.press());
  h.step(2);
  EXPECT_TRUE(h.find("AchievementsPanel")->activeInHierarchy());
  // The menu under the panel is out of reach; the focus goes into the panel.
  EXPECT_EQ(at(), "");
  EXPECT_EQ(step({0, 1}), "AchievementsClose");
  EXPECT_EQ(step({0, -1}), "AchievementsClose");  // nothing else to reach on this panel
  ASSERT_TRUE(focus.press());
  h.step();
  EXPECT_FALSE(h.find("AchievementsPanel")->activeInHierarchy());
}

TEST_F(Focus, AFocusedSliderMovesLeftAndRightByATenth) {
  ASSERT_TRUE(h.press("Settings"));
  h.step(2);
  std::string name;
  for (int i = 0; i < 12 && name != "SettingsSound"; ++i) name = step({0, -1});
  if (name != "SettingsSound")
    for (int i = 0; i < 12 && name != "SettingsSound"; ++i) name = step({0, 1});
  ASSERT_EQ(name, "SettingsSound");
  step({-1, 0});
  step({-1, 0});
  EXPECT_NEAR(h.engine->listenerVolume, 0.8f, 1e-5f);
  EXPECT_EQ(at(), "SettingsSound");
  step({1, 0});
  EXPECT_NEAR(h.engine->listenerVolume, 0.9f, 1e-5f);
  EXPECT_EQ(step({0, -1}), "SettingsMusic");
  EXPECT_FALSE(focus.press());  // a slider has nothing to press
}

TEST_F(Focus, AQuestionOverThePanelKeepsTheFocusOnItsAnswers) {
  ASSERT_TRUE(h.press("Settings"));
  h.step(2);
  ASSERT_TRUE(h.press("Restore"));
  h.step();
  for (Vec2 dir : {Vec2{0, 1}, Vec2{1, 0}, Vec2{0, -1}, Vec2{-1, 0}, Vec2{-1, 0}}) {
    const std::string name = step(dir);
    EXPECT_TRUE(name == "RestoreYes" || name == "RestoreConfirmClose") << name;
  }
}

TEST(FocusPause, StartPausesAndResumesARunButNotAtTheDeathButtons) {
  test::Harness h;
  h.prefs->setInt("is_first_run", 0);
  h.start(1);
  h.step();
  EXPECT_FALSE(pressPause(*h.engine));  // the menu has nothing to pause
  h.engine->loadScene(2);
  h.step(30);
  ASSERT_TRUE(pressPause(*h.engine));
  h.step();
  EXPECT_EQ(h.time().timeScale, 0.0f);
  ASSERT_TRUE(pressPause(*h.engine));
  h.step();
  EXPECT_EQ(h.time().timeScale, 1.0f);
  ASSERT_TRUE(h.press("Debug"));
  ASSERT_TRUE(h.stepUntil([&] { return h.find("Again")->activeInHierarchy(); }, 600));
  EXPECT_FALSE(pressPause(*h.engine));
}

}  // namespace
}  // namespace vortiga
