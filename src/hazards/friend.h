#pragma once
// A friendly cloud, tagged "Friend": the cloud's controller collects it. It never
// weaves, so it keeps its spawn height; a new run takes it off the field, a life
// key does not.
#include "hazards/enemy.h"

namespace vortiga {

class Friend : public Enemy {
 public:
  VORTIGA_BEHAVIOUR(Friend)

  // Subscribed once and kept while the instance waits in the pool.
  void onStart() override;
};

}  // namespace vortiga
