#pragma once
// An enemy that stands at the right edge of the screen and bobs up and down on
// the shared clock (3 world units about height 0, period 2 pi seconds). It is
// placed once, at its first start; later activations do not move it back.
#include "platform/engine/behaviour.h"

namespace vortiga {

class ShieldEnemy : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(ShieldEnemy)

  void onStart() override;
  void onUpdate() override;
};

}  // namespace vortiga
