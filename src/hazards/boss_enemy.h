#pragma once
// The boss's body, named "Boss" so that taps on it count. It places itself at
// the right edge of the screen at middle height on its first start; its
// animation's flag "active" is on while the boss fights.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class BossEnemy : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BossEnemy)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef anim;  // the body's animation, flag "active"

  void onStart() override;

  // Set "active" to true / false, only if the animation is set up.
  void On();
  void Off();

  // The animation's flag "active".
  bool active() const;

  VORTIGA_FIELDS(BossEnemy, anim, active)
};

}  // namespace vortiga
