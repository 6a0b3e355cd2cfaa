#pragma once
// A snow flake, tagged "Snow": the cloud's controller freezes on it.
// One in three weaves; a new run or a life key takes it off the field.
#include "hazards/enemy.h"

namespace vortiga {

class SnowEnemy : public Enemy {
 public:
  VORTIGA_BEHAVIOUR(SnowEnemy)

  void onActivate() override { RageModeSetRandom(); }
  // Subscribed once and kept while the instance waits in the pool.
  void onStart() override;
  void onDestroy() override;
};

}  // namespace vortiga
