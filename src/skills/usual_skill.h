#pragma once
// The shot: fires one friendly lightning from the character. The bar is not
// locked and starts to refill at once.
#include "platform/engine/behaviour.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ProgressBar;

class UsualSkill : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(UsualSkill)

  // --- editor-set ---------------------------------------------------------------------
  const Prefab* lightingFriend = nullptr;  // the friendly lightning
  Ref<ProgressBar> progress;
  ObjectRef positionOfUsual;  // the shot starts from this object's position

  // Bound to the shot's button.
  void StartUsualSkill();

  VORTIGA_FIELDS(UsualSkill, lightingFriend, progress, positionOfUsual)
};

}  // namespace vortiga
