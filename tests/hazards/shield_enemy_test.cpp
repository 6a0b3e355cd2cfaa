// The bobbing enemy at the right edge.
#include "hazards/shield_enemy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

TEST_F(Hazards, ShieldEnemyIsPlacedOnceAtTheRightEdgeAndBobsOnTheClock) {
  test::openUnitScene(h, [&](Scene& s) { s.createObject("Shield").addBehaviour<ShieldEnemy>(); });
  h.engine->screen() = {1281, 721};  // odd height: the middle is taken in whole pixels
  h.step(25);
  GameObject& o = *h.find("Shield");
  const Vec3 edge = h.scene().camera().screenToWorld({1281, 360, 0}, h.engine->screen());
  EXPECT_FLOAT_EQ(x(o), edge.x);
  EXPECT_FLOAT_EQ(y(o), 3 * static_cast<float>(std::sin(h.time().time)));
  EXPECT_EQ(o.transform().position().z, 0.0f);
  // A later activation does not put it back at the edge.
  o.transform().setPosition({2, 0, 0});
  o.setActive(false);
  h.step();
  o.setActive(true);
  h.step(7);
  EXPECT_EQ(x(o), 2.0f);
  EXPECT_FLOAT_EQ(y(o), 3 * static_cast<float>(std::sin(h.time().time)));
}

}  // namespace
}  // namespace vortiga
