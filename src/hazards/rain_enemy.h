#pragma once
// A rain drop, tagged "Rain": the cloud's controller takes a wound from it.
// One in three weaves; a new run or a life key takes it off the field.
#include "hazards/enemy.h"

namespace vortiga {

class RainEnemy : public Enemy {
 public:
  VORTIGA_BEHAVIOUR(RainEnemy)

  void onActivate() override { RageModeSetRandom(); }
  // Subscribed once and kept while the instance waits in the pool.
  void onStart() override;
  void onDestroy() override;
};

}  // namespace vortiga
