/*
 * Recycles the flake on AgainEvent or KeyEvent. Both handlers hold this object, so they are
 * removed when it is destroyed.
 */
#include "hazards/snow_enemy.h"

#include "core/event_manager.h"

namespace vortiga {

void SnowEnemy::onStart() {
  EventManager::AgainEvent.subscribe(Handler::of<&SnowEnemy::Respawn>(this));
  EventManager::KeyEvent.subscribe(Handler::of<&SnowEnemy::Respawn>(this));
}

void SnowEnemy::onDestroy() {
  EventManager::AgainEvent.unsubscribe(Handler::of<&SnowEnemy::Respawn>(this));
  EventManager::KeyEvent.unsubscribe(Handler::of<&SnowEnemy::Respawn>(this));
}

}  // namespace vortiga
