/*
 * Recycles the drop on AgainEvent or KeyEvent. Both handlers hold this object, so they are removed
 * when it is destroyed.
 */
#include "hazards/toxic_enemy.h"

#include "core/event_manager.h"

namespace vortiga {

void ToxicEnemy::onStart() {
  EventManager::AgainEvent.subscribe(Handler::of<&ToxicEnemy::Respawn>(this));
  EventManager::KeyEvent.subscribe(Handler::of<&ToxicEnemy::Respawn>(this));
}

void ToxicEnemy::onDestroy() {
  EventManager::AgainEvent.unsubscribe(Handler::of<&ToxicEnemy::Respawn>(this));
  EventManager::KeyEvent.unsubscribe(Handler::of<&ToxicEnemy::Respawn>(this));
}

}  // namespace vortiga
