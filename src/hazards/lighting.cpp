#include "hazards/lighting.h"

#include "core/event_manager.h"
#include "platform/engine/scene.h"

namespace vortiga {

void Lighting::onStart() {
  subscribe<&Lighting::Respawn>(EventManager::AgainEvent);
  cachedPosition();
}

void Lighting::Move() {
  Transform& t = cachedPosition();
  const Vec3 p = t.position();
  const float dt = scene().time().deltaTime;
  t.setPosition({p.x - static_cast<float>(speed) * dt, p.y + angle * dt, 0});
}

void Lighting::Respawn() {
  scene().recycle(gameObject());
}

}  // namespace vortiga
