#pragma once
// The shield: a shield rises round the character and follows it. The
// controller's immunity (bound before this skill on the same button) protects
// for 5 s; the shield stays visible 1.5 s longer without protecting. The bar
// stays empty and locked for those 5 s.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ProgressBar;
class AudioManager;

class CoolSkill : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(CoolSkill)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ProgressBar> progress;
  ObjectRef anim;    // the animation with the flag "shieldTurn"
  ObjectRef shield;  // the shield object
  Transform* shieldPosition = nullptr;

  // --- code-set -----------------------------------------------------------------------
  bool isActive = false;  // the shield is up and follows the character

  // --- editor-set ---------------------------------------------------------------------
  Ref<AudioManager> audioManager;

  void onStart() override;
  // While the shield is up it moves onto the object that carries this skill.
  void onUpdate() override;

  // Bound to the shield's button, after the controller's ImmunityCoolStart.
  void StartImmunity();
  // Handler of DeathEvent: takes the shield down and unlocks the bar; the
  // routine is left to run out its steps when time runs again.
  void Reset();

  Routine PauseAfterImmunity();

  VORTIGA_FIELDS(CoolSkill, progress, anim, shield, isActive, audioManager)
};

}  // namespace vortiga
