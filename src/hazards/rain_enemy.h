#pragma once
// A rain drop, tagged "Rain": the cloud's controller takes a wound from it.
#include "hazards/weaving_enemy.h"

namespace vortiga {

class RainEnemy : public WeavingEnemy {
 public:
  VORTIGA_BEHAVIOUR(RainEnemy)
};

}  // namespace vortiga
