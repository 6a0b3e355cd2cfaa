#pragma once
// The hostile drifters that may weave: rain, snow and toxic drops. One in three
// weaves; a new run or a life key takes it off the field. The three differ only
// in their class name and in the tag the scene gives them.
#include "hazards/enemy.h"

namespace vortiga {

class WeavingEnemy : public Enemy {
 public:
  void onActivate() override { RageModeSetRandom(); }
  // Subscribed once and kept while the instance waits in the pool.
  void onStart() override;
};

}  // namespace vortiga
