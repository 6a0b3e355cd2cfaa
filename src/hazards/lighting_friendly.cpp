/*
 * Moves the bolt right by frame time, recycles what it touches unless the tag is exempt, and
 * recycles the bolt itself on AgainEvent.
 */
#include "hazards/lighting_friendly.h"

#include "core/event_manager.h"
#include "platform/engine/scene.h"

namespace vortiga {

void LightingFriendly::onStart() {
  subscribe<&LightingFriendly::Respawn>(EventManager::AgainEvent);
}

void LightingFriendly::Move() {
  Transform& t = transform();
  const Vec3 p = t.position();
  t.setPosition({p.x + static_cast<float>(speed) * scene().time().deltaTime, p.y, 0});
}

void LightingFriendly::onContact(GameObject& other) {
  if (other.compareTag("Player") || other.compareTag("Immunity")) return;
  // The object touched is recycled, not this bolt.
  scene().recycle(other);
}

void LightingFriendly::Respawn() {
  scene().recycle(gameObject());
}

}  // namespace vortiga
