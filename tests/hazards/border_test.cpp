// The borders send what touches them back to its pool.
#include "hazards/border.h"

#include <gtest/gtest.h>

#include "hazards/rain_enemy.h"
#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

// Lets a pooled hazard drift left into a border and checks that it is switched off and kept for
// reuse, not destroyed.
TEST_F(Hazards, BorderSendsWhatTouchesItBackToThePool) {
  const Prefab* rain = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    rain = unitTemplate<RainEnemy>(s, "R", "Rain", withSpeed<RainEnemy>(6));
    GameObject& b = s.createObject("Border");
    b.transform().setPosition({-10, 0, 0});
    Collider c;
    c.size = {2, 10};
    b.addCollider(c);
    b.addBehaviour<Border>();
  });
  GameObject& o = spawn(rain, {-5, 0, 0});
  o.getBehaviour<RainEnemy>()->isMoveY = false;
  h.step(60);
  EXPECT_FALSE(o.spawned());
  EXPECT_FALSE(o.activeSelf());
  // One idle instance shows that the pool holds it.
  EXPECT_EQ(h.scene().idleCount(rain), 1u);
  EXPECT_NE(h.find("Border"), nullptr);
  // Comparing addresses proves that the next spawn reuses the same object instead of building
  // another.
  EXPECT_EQ(&spawn(rain, {5, 0, 0}), &o);
}

}  // namespace
}  // namespace vortiga
