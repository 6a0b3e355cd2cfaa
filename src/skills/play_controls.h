#pragma once
// The play field's skill, fast-start and diagnostic controls. Each control
// acts only while the run goes on: not while the cloud's death is under way
// (from the lethal contact to the death buttons), while the death buttons show
// or while the pause panel is open. A speed or a fast start pressed there would
// set the halted run going again behind them.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ControllerCharacter;
class UsualSkill;
class CoolSkill;
class EvilSkill;
class BeardSkill;
class skillFastStart;
class debug;

class PlayControls : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(PlayControls)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ControllerCharacter> controller;
  ObjectRef deathButton;  // the Again button: shown while the run is halted after a death
  ObjectRef pausePanel;   // open while the game is paused
  Ref<UsualSkill> usualSkill;
  Ref<CoolSkill> coolSkill;
  Ref<EvilSkill> evilSkill;
  Ref<BeardSkill> beardSkill;
  Ref<skillFastStart> fastStart;
  Ref<debug> diagnostic;

  // Whether the controls may act now.
  bool allows() const;

  // Bound to the four skill buttons, the fast-start button and the diagnostic Die.
  void ShotControl();
  // The controller's immunity first: the skill empties the bar that the controller tests.
  void ShieldControl();
  void SpeedControl();
  void AlliesControl();
  void FastStartControl();
  void DieControl();

  VORTIGA_FIELDS(PlayControls, controller, deathButton, pausePanel, allows)
};

}  // namespace vortiga
