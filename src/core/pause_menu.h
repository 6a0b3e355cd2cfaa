#pragma once
// The pause menu of the play field. The pause state is nothing but the pair
// (time scale, the score's isPaused): paused (0, true), running (1, false).
// Frames and the score's count go on at time scale 0, hence the second half.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class score;

class PauseMenu : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(PauseMenu)

  // --- editor-set ---------------------------------------------------------------------
  Ref<score> scoreScript;

  // --- scene-set: the pieces it shows and consults (the dump keeps to the field above) ---
  ObjectRef panel;        // shown while paused by the control
  ObjectRef deathButton;  // while it shows, the run is halted after a death

  void Pause();
  // Always sets the time scale to 1, whatever set it before.
  void UnPause();
  // Bound to the pause control: pauses and shows the panel, except while the
  // run is halted after a death.
  void PauseControl();

  VORTIGA_FIELDS(PauseMenu, scoreScript)
};

}  // namespace vortiga
