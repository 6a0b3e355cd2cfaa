#pragma once
// Whether the play field's skill and fast-start controls may act now. They do
// nothing while the cloud's death is under way (from the lethal contact to the
// death buttons), while the death buttons show and while the pause panel is
// open: a speed or a fast start pressed there would set the halted run going
// again behind them.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ControllerCharacter;

class PlayControlGuard : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(PlayControlGuard)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ControllerCharacter> controller;
  ObjectRef deathButton;  // the Again button: shown while the run is halted after a death
  ObjectRef pausePanel;   // open while the game is paused

  void fields(FieldSink& sink) const override;

  bool allows() const;
};

}  // namespace vortiga
