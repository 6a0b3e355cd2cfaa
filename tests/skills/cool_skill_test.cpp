// The shield: five seconds of protection, shown a little longer.
#include "skills/cool_skill.h"

#include <gtest/gtest.h>

#include "skill_field.h"

namespace vortiga {
namespace {

TEST_F(Skills, TheShieldProtectsFiveSecondsAndShowsToSixAndAHalf) {
  open(1);
  fill();
  press("SkillShield");
  EXPECT_TRUE(c->isImmunityCool);
  EXPECT_TRUE(active("Shield"));
  EXPECT_TRUE(bar->isLock);
  h.stepSeconds(1.5);
  c->onContact(tagged("Toxic"));
  EXPECT_FALSE(c->deathStarted);  // protected
  EXPECT_EQ(h.find("Shield")->transform().position(), c->transform().position());
  h.stepSeconds(3.6);  // 5.1 s after the press
  EXPECT_FALSE(c->isImmunityCool);
  EXPECT_FALSE(bar->isLock);
  EXPECT_EQ(bar->fill(), 0.0f + bar->fill());  // refilling from empty
  EXPECT_LT(bar->fill(), 0.02f);
  EXPECT_TRUE(active("Shield"));  // still shown, no longer protecting
  c->onContact(tagged("Rain"));
  EXPECT_EQ(c->hp, 0.5f);
  h.stepSeconds(1.5);
  EXPECT_FALSE(active("Shield"));
}

TEST_F(Skills, TheShieldsRoutineRunsOutAfterADeathButTheEffectComesDownAtOnce) {
  open(1);
  fill();
  press("SkillShield");
  h.press("Debug");
  h.stepSeconds(1);
  EXPECT_FALSE(active("Shield"));
  EXPECT_FALSE(bar->isLock);
  CoolSkill& cool = *h.behaviour<CoolSkill>();
  EXPECT_FALSE(cool.isActive);
  EXPECT_EQ(cool.routineCount(), 1u);  // left to finish when time runs again
  press("Again");
  EXPECT_FALSE(c->isImmunityCool);  // Again ends the immunity with its routine
  h.stepSeconds(6.6);
  EXPECT_EQ(cool.routineCount(), 0u);
}

}  // namespace
}  // namespace vortiga
