/*
 * Recycles the drop on AgainEvent or KeyEvent. Both handlers hold this object, so they are removed
 * when it is destroyed.
 */
#include "hazards/rain_enemy.h"

#include "core/event_manager.h"

namespace vortiga {

void RainEnemy::onStart() {
  EventManager::AgainEvent.subscribe(Handler::of<&RainEnemy::Respawn>(this));
  EventManager::KeyEvent.subscribe(Handler::of<&RainEnemy::Respawn>(this));
}

void RainEnemy::onDestroy() {
  EventManager::AgainEvent.unsubscribe(Handler::of<&RainEnemy::Respawn>(this));
  EventManager::KeyEvent.unsubscribe(Handler::of<&RainEnemy::Respawn>(this));
}

}  // namespace vortiga
