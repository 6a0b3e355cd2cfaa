#include "hazards/lighting_friendly.h"

#include "core/event_manager.h"
#include "platform/engine/scene.h"

namespace vortiga {

void LightingFriendly::onStart() {
  EventManager::AgainEvent.subscribe(Handler::of<&LightingFriendly::Respawn>(this));
  cachedPosition();
}

void LightingFriendly::onDestroy() {
  EventManager::AgainEvent.unsubscribe(Handler::of<&LightingFriendly::Respawn>(this));
}

void LightingFriendly::Move() {
  Transform& t = cachedPosition();
  const Vec3 p = t.position();
  t.setPosition({p.x + static_cast<float>(speed) * scene().time().deltaTime, p.y, 0});
}

void LightingFriendly::onContact(GameObject& other) {
  if (other.compareTag("Player") || other.compareTag("Immunity")) return;
  scene().recycle(other);
}

void LightingFriendly::Respawn() {
  scene().recycle(gameObject());
}

void LightingFriendly::fields(FieldSink& sink) const {
  sink.field("speed", speed);
}

}  // namespace vortiga
