/*
 * Moves bolts in a straight line and recycles them on AgainEvent. Move and updateTogether share
 * one step, so a bolt travels alike alone or in a crowd.
 */
#include "hazards/lighting.h"

#include "core/event_manager.h"
#include "platform/engine/scene.h"

namespace vortiga {

void Lighting::onStart() {
  subscribe<&Lighting::Respawn>(EventManager::AgainEvent);
}

inline void Lighting::fly(float dt) {
  Transform& t = transform();
  const Vec3 p = t.position();
  // With speed 10 and angle 2, a 0.02 s frame moves it 0.2 left and 0.04 up.
  t.setPosition({p.x - static_cast<float>(speed) * dt, p.y + angle * dt, 0});
}

void Lighting::Move() {
  fly(scene().time().deltaTime);
}

void Lighting::updateTogether(Together<Lighting> crowd) {
  const float deltaTime = crowd.time().deltaTime;
  for (Lighting& l : crowd) l.fly(deltaTime);
}

void Lighting::Respawn() {
  scene().recycle(gameObject());
}

}  // namespace vortiga
