#pragma once
// A snow flake, tagged "Snow": the cloud's controller freezes on it.
#include "hazards/weaving_enemy.h"

namespace vortiga {

class SnowEnemy : public WeavingEnemy {
 public:
  VORTIGA_BEHAVIOUR(SnowEnemy)
};

}  // namespace vortiga
