#include "hazards/friend.h"

#include "core/event_manager.h"

namespace vortiga {

void Friend::onStart() {
  EventManager::AgainEvent.subscribe(Handler::of<&Friend::Respawn>(this));
}

void Friend::onDestroy() {
  EventManager::AgainEvent.unsubscribe(Handler::of<&Friend::Respawn>(this));
}

}  // namespace vortiga
