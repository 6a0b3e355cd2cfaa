#pragma once
// A toxic drop, tagged "Toxic": the cloud's controller dies of it.
#include "hazards/weaving_enemy.h"

namespace vortiga {

class ToxicEnemy : public WeavingEnemy {
 public:
  VORTIGA_BEHAVIOUR(ToxicEnemy)
};

}  // namespace vortiga
