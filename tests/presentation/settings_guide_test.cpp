// The settings panel's guide: the control arrows at their ends, and reduced
// motion on its button.
#include <gtest/gtest.h>

#include "menu_guides.h"
#include "platform/services/localization.h"

namespace vortiga {
namespace {

TEST_F(MenuGuides, TheControlArrowsLookOffAtTheirEndsAndReducedMotionShowsOnItsButton) {
  open();
  ASSERT_TRUE(h.press("Settings"));
  h.step();
  auto faded = [&](const char* arrow) { return h.find(arrow)->image()->color.a < 0.5f; };
  EXPECT_TRUE(faded("SettingsControlLeft"));  // swipe: nothing further left
  EXPECT_FALSE(faded("SettingsControlRight"));
  ASSERT_TRUE(h.press("SettingsControlRight"));
  h.step();
  EXPECT_FALSE(faded("SettingsControlLeft"));
  EXPECT_TRUE(faded("SettingsControlRight"));  // tilt: the last
  // The language arrows go round: never faded.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(faded("SettingsLanguageLeft"));
    EXPECT_FALSE(faded("SettingsLanguageRight"));
    ASSERT_TRUE(h.press("SettingsLanguageRight"));
    h.step();
  }
  // The tick and its box are pieces of the button.
  GameObject& motion = *h.find("SettingsReducedMotion");
  for (const char* piece : {"ReducedMotionBox", "ReducedMotionCheck"})
    EXPECT_EQ(h.find(piece)->transform().parent(), &motion) << piece;
  EXPECT_FALSE(h.find("ReducedMotionCheck")->activeInHierarchy());
  ASSERT_TRUE(h.press("SettingsReducedMotion"));
  h.step();
  EXPECT_TRUE(h.find("ReducedMotionCheck")->activeInHierarchy());
}

}  // namespace
}  // namespace vortiga
