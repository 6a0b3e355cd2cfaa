#pragma once
// A diagnostic control: raises DeathEvent at once.
#include "platform/engine/behaviour.h"

namespace vortiga {

class debug : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(debug)
  void Death();
};

}  // namespace vortiga
