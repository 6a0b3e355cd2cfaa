// The allies: six seconds of volleys of three.
#include "skills/beard_skill.h"

#include <gtest/gtest.h>

#include "skill_field.h"

namespace vortiga {
namespace {

TEST_F(Skills, TheAlliesComeForSixSecondsAndFireVolleysOfThree) {
  open(3);
  BeardSkill& beard = *h.behaviour<BeardSkill>();
  // Far off, so that every bolt fired stays in flight and can be counted.
  h.find("BorderRight")->transform().setPosition({1000, 0, 0});
  fill();
  press("SkillAllies");
  EXPECT_TRUE(beard.isAvaliable);
  EXPECT_TRUE(active("Ally1"));
  EXPECT_TRUE(active("Ally2"));
  h.stepSeconds(5.9);
  const std::size_t fired = bolts();
  EXPECT_EQ(fired % 3, 0u);
  // Waits of 0.45 to 0.75 s: at least seven volleys and at most thirteen in 5.9 s.
  EXPECT_GE(fired, 21u);
  EXPECT_LE(fired, 39u);
  EXPECT_TRUE(bar->isLock);
  h.stepSeconds(0.2);
  EXPECT_FALSE(beard.isAvaliable);
  EXPECT_FALSE(active("Ally1"));
  EXPECT_FALSE(bar->isLock);
  const std::size_t total = bolts();
  h.stepSeconds(3);
  EXPECT_EQ(bolts(), total);  // idle: the routine keeps waiting and fires nothing
}

}  // namespace
}  // namespace vortiga
