/*
 * Hands the object back to its pool when AgainEvent fires.
 */
#include "hazards/friend.h"

#include "core/event_manager.h"

namespace vortiga {

void Friend::onStart() {
  subscribe<&Friend::Respawn>(EventManager::AgainEvent);
}

}  // namespace vortiga
