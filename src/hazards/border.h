#pragma once
// A border of the play field: whatever touches it goes back to its pool. The
// collision layers decide what can touch it; an object that was never spawned
// by the pool would be destroyed.
#include "platform/engine/behaviour.h"

namespace vortiga {

class Border : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Border)

  void onContact(GameObject& other) override;
};

}  // namespace vortiga
