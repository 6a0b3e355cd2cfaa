// The shot: one friendly bolt from the cloud.
#include <gtest/gtest.h>

#include "hazards/rain_enemy.h"
#include "skill_field.h"

namespace vortiga {
namespace {

TEST_F(Skills, TheShotFiresOneBoltFromTheCloudAndTheBarRefillsAtOnce) {
  open(0);
  fill();
  press("SkillShot");
  EXPECT_EQ(bolts(), 1u);
  EXPECT_FALSE(bar->isLock);
  const float after = bar->fill();
  h.step(6);
  EXPECT_GT(bar->fill(), after);
  EXPECT_TRUE(active("SkillShot"));  // a ready button sparkles, a filling one does not
  EXPECT_FALSE(h.find("SkillShot")->animator()->getBool("turn"));
}

TEST_F(Skills, AFriendlyBoltSparesTheCloudButClearsHazards) {
  open(0);
  fill();
  GameObject& rain = h.scene().spawn(h.scene().findPrefab("RainDrop"),
                                     c->transform().position() + Vec3{3, 0, 0}, Quat::identity());
  rain.getBehaviour<RainEnemy>()->isMoveY = false;  // straight at the cloud
  press("SkillShot");
  EXPECT_TRUE(h.stepUntil([&] { return !rain.activeSelf(); }, 30));
  EXPECT_TRUE(active("Cloud"));
}

}  // namespace
}  // namespace vortiga
