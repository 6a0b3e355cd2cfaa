/*
 * Places the boss's body from the screen size and passes the fight's state to its animation.
 * BossControl calls On just after activating the body, and Off while the body is still shown,
 * before its 3 s leave ends.
 */
#include "hazards/boss_enemy.h"

#include "platform/engine/scene.h"

namespace vortiga {

void BossEnemy::onStart() {
  const Screen& screen = scene().screen();
  // The right edge at middle height, in whole pixels.
  const Vec3 point{static_cast<float>(screen.width), static_cast<float>(screen.height / 2), 0};
  const Vec3 world = scene().camera().screenToWorld(point, screen);
  transform().setPosition({world.x, world.y, 0});
}

void BossEnemy::On() {
  if (animationReady(anim.get())) setAnimationFlag(anim.get(), "active", true);
}

void BossEnemy::Off() {
  if (animationReady(anim.get())) setAnimationFlag(anim.get(), "active", false);
}

bool BossEnemy::active() const {
  const GameObject* a = anim.get();
  return a && a->animator() && a->animator()->getBool("active");
}

}  // namespace vortiga
