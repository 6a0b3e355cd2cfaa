#pragma once
// The speed: the whole game runs at double speed for 10 s of scaled time (5 s
// of real time), with a speed effect on the character. The bar stays empty and
// locked meanwhile.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ProgressBar;
class AudioManager;

class EvilSkill : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(EvilSkill)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ProgressBar> progress;
  ObjectRef anim;   // the animation with the flag "speedTurn"
  ObjectRef speed;  // the speed-effect object
  Transform* speedPosition = nullptr;
  Transform* speedCharacterPosition = nullptr;  // the character, which the effect follows

  // --- code-set -----------------------------------------------------------------------
  bool isActive = false;

  // --- editor-set ---------------------------------------------------------------------
  Ref<AudioManager> audioManager;

  // --- code-set -----------------------------------------------------------------------
  RoutineHandle speedRoutine;  // the running PauseAfterStartSpeed, if any

  void onStart() override;
  void onUpdate() override;

  // Bound to the speed's button.
  void StartSpeed();
  // Handler of DeathEvent: takes the effect down, unlocks the bar and stops the
  // routine, so that its end cannot set the time scale of a later run.
  void Reset();

  Routine PauseAfterStartSpeed();

  VORTIGA_FIELDS(EvilSkill, progress, anim, speed, isActive, audioManager, speedRoutine)
};

}  // namespace vortiga
