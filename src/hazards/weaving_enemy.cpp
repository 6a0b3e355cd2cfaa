/*
 * Sends the drifter back to its pool on either of two events.
 */
#include "hazards/weaving_enemy.h"

#include "core/event_manager.h"

namespace vortiga {

void WeavingEnemy::onStart() {
  subscribe<&WeavingEnemy::Respawn>(EventManager::AgainEvent);
  subscribe<&WeavingEnemy::Respawn>(EventManager::KeyEvent);
}

}  // namespace vortiga
