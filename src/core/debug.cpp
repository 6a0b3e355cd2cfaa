/*
 * Forwards to the static bus, so it needs no EventManager instance.
 */
#include "core/debug.h"

#include "core/event_manager.h"

namespace vortiga {

void debug::Death() {
  EventManager::Death();
}

}  // namespace vortiga
