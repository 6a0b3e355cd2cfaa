// The skill charge bar: full after just over ten seconds, emptied by nothing
// but a skill, and a skill's press before then does nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/settings_keys.h"
#include "skills/skill_field.h"

namespace vortiga {
namespace {

TEST_F(Skills, TheBarIsFullOnFrame601AndReadyOn602AndNothingButASkillEmptiesIt) {
  h.start(2);
  bar = h.behaviour<ProgressBar>();
  h.step(600);
  EXPECT_LT(bar->fill(), 1.0f);
  h.step();
  EXPECT_EQ(bar->fill(), 1.0f);
  EXPECT_FALSE(bar->isReady);
  h.step();
  EXPECT_TRUE(bar->isReady);
  EXPECT_EQ(ProgressBar::fillPerSecond, 0.099999994f);
  // Death, Again and a key keep the charge.
  h.press("Debug");
  h.stepSeconds(1);
  h.press("Again");
  h.step(2);
  EXPECT_TRUE(bar->isReady);
  EXPECT_EQ(bar->fill(), 1.0f);
}

TEST_F(Skills, APressBeforeTenSecondsDoesNothingAfterwardsItFires) {
  struct Case {
    int character;
    const char* button;
  } cases[] = {{0, "SkillShot"}, {1, "SkillShield"}, {2, "SkillSpeed"}, {3, "SkillAllies"}};
  for (const Case& k : cases) {
    test::Harness fresh;
    fresh.settings.set(settings_keys::playCharacter, std::to_string(k.character));
    fresh.start(2);
    ProgressBar& b = *fresh.behaviour<ProgressBar>();
    fresh.stepSeconds(9.9);
    ASSERT_TRUE(fresh.press(k.button)) << k.button;
    fresh.step();
    EXPECT_GT(b.fill(), 0.98f) << k.button << ": nothing fired";
    fresh.stepSeconds(0.2);
    ASSERT_TRUE(b.isReady) << k.button;
    fresh.press(k.button);
    fresh.step();
    EXPECT_LT(b.fill(), 0.01f) << k.button << ": fired";
    EXPECT_FALSE(b.isReady) << k.button;
  }
}

}  // namespace
}  // namespace vortiga
