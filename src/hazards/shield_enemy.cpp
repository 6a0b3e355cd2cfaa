/*
 * The start takes x from the screen's right edge, and each update then sets the height from the
 * clock.
 */
#include "hazards/shield_enemy.h"

#include <cmath>

#include "platform/engine/scene.h"

namespace vortiga {

void ShieldEnemy::onStart() {
  const Screen& screen = scene().screen();
  // The right edge at middle height, in whole pixels.
  const Vec3 point{static_cast<float>(screen.width), static_cast<float>(screen.height / 2), 0};
  const Vec3 world = scene().camera().screenToWorld(point, screen);
  transform().setPosition({world.x, world.y, 0});
}

void ShieldEnemy::onUpdate() {
  Transform& t = transform();
  const float height = 3.0f * static_cast<float>(std::sin(scene().time().time)) + 0.0f;
  // The height is computed afresh rather than added up, so it replaces the one set on start and
  // cannot drift.
  t.setPosition({t.position().x, height, 0});
}

}  // namespace vortiga
