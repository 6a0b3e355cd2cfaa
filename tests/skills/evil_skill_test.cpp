// The speed: ten scaled seconds at twice the rate.
#include "skills/evil_skill.h"

#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "skill_field.h"
#include "skills/skill_fast_start.h"

namespace vortiga {
namespace {

TEST_F(Skills, TheSpeedRunsTenScaledSecondsAtTwiceTheRate) {
  open(2);
  fill();
  const double t0 = h.time().time;
  press("SkillSpeed");
  EXPECT_EQ(h.time().timeScale, 2.0f);
  EXPECT_TRUE(active("SpeedEffect"));
  EXPECT_TRUE(bar->isLock);
  h.stepSeconds(4.9);
  EXPECT_EQ(h.time().timeScale, 2.0f);
  h.stepSeconds(0.2);
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_NEAR(h.time().time - t0, 10.0 + 0.2, 0.1);
  EXPECT_FALSE(active("SpeedEffect"));
  EXPECT_FALSE(bar->isLock);
}

TEST_F(Skills, DuringTheSpeedTheRampRunsTwiceAsFastAndAPauseBringsOneBackButNotTheEnd) {
  open(2);
  fill();
  press("SkillSpeed");
  const float before = EventManager::speedEnemy;
  h.stepSeconds(1);
  EXPECT_NEAR(EventManager::speedEnemy - before, 2 * 0.02f, 1e-3f);  // 2 scaled seconds
  press("Pause");
  press("Resume");
  EXPECT_EQ(h.time().timeScale, 1.0f);  // the resume sets 1, whatever set the scale
  EXPECT_TRUE(active("SpeedEffect"));
  h.stepSeconds(7.5);  // 2 + 7.5 scaled seconds: the routine's 10 have not passed
  EXPECT_TRUE(active("SpeedEffect"));
  h.stepSeconds(0.6);
  EXPECT_FALSE(active("SpeedEffect"));
  EXPECT_FALSE(bar->isLock);
}

// Fault mended: a death during the speed skill left its routine to end in the
// next run and set the time scale to 1, cutting short a fast start.
TEST_F(Skills, ADeathDuringTheSpeedStopsItsRoutineSoAFastStartAfterAgainRunsFully) {
  h.prefs->setInt(stored_keys::fastStartCount, 1);
  open(2);
  fill();
  press("SkillSpeed");
  h.stepSeconds(1);
  EvilSkill& evil = *h.behaviour<EvilSkill>();
  h.press("Debug");
  h.stepSeconds(1);
  EXPECT_FALSE(active("SpeedEffect"));  // the effect came down at once
  EXPECT_FALSE(bar->isLock);
  EXPECT_FALSE(evil.isActive);
  press("Again");
  press("FastStartButton");
  EXPECT_EQ(h.time().timeScale, 10.0f);
  h.stepSeconds(2.9);  // 29 s of scaled time: the speed's 10 s would long have passed
  EXPECT_EQ(h.time().timeScale, 10.0f);
  h.stepSeconds(0.2);
  EXPECT_EQ(h.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace vortiga
