#pragma once
// A toxic drop, tagged "Toxic": the cloud's controller dies of it.
// One in three weaves; a new run or a life key takes it off the field.
#include "hazards/enemy.h"

namespace vortiga {

class ToxicEnemy : public Enemy {
 public:
  VORTIGA_BEHAVIOUR(ToxicEnemy)

  void onActivate() override { RageModeSetRandom(); }
  // Subscribed once and kept while the instance waits in the pool.
  void onStart() override;
  void onDestroy() override;
};

}  // namespace vortiga
