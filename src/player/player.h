#pragma once
// The base of the cloud's controller, the drifting hazards and the friendly clouds.
#include "platform/engine/behaviour.h"

namespace vortiga {

class Player : public Behaviour {
 public:
  // editor-set
  float speed = 0;

  void onStart() override { cachedPosition(); }

  // The object's own position holder: fetched on the first read and kept.
  Transform& cachedPosition() { return cachedPosition_.of(*this); }

 private:
  HeldPosition cachedPosition_;
};

}  // namespace vortiga
