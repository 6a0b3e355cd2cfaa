#pragma once
// The player's cloud: steered up and down by swipe or tilt at a fixed x,
// wounded, frozen and killed by what touches it, and restored for a new run.
#include "platform/engine/ref.h"
#include "player/player.h"

namespace vortiga {

class ProgressBar;
class AudioManager;
class BossHpSlider;

class ControllerCharacter : public Player {
 public:
  VORTIGA_BEHAVIOUR(ControllerCharacter)

  enum class State { Idle = 0, Frozen = 1 };
  enum class ControllerType { Swipe = 0, Accelometer = 1 };

  // --- editor-set ---------------------------------------------------------------------
  Ref<ProgressBar> progress;
  Ref<AudioManager> audioManager;
  ObjectRef ice;
  ObjectRef iceAnim;  // the ice block's animation ("turn")
  Transform* icePosition = nullptr;
  Ref<BossHpSlider> sliderboss;

  // --- code-set -----------------------------------------------------------------------
  State state = State::Idle;
  ControllerType controllerType = ControllerType::Swipe;
  Animator* anim = nullptr;
  float positionX = 0;
  float hp = 1;
  bool isImmunity = false;
  bool isImmunityCool = false;
  float speedTouch = 2;
  Vec3 pos;
  bool isControl = false;
  // The death of this life has begun (its routine runs or DeathEvent was
  // raised): a life ends once. Again() clears it.
  bool deathStarted = false;
  RoutineHandle deathRoutine;  // the Death routine that has not raised DeathEvent yet

  void onStart() override;
  void onUpdate() override;
  void onContact(GameObject& other) override;

  void Control();
  void MoveToY(float toY);
  void MoveToYAdd(float add);
  // One tilt step on its own. Kept, though nothing calls it: Control() takes the step itself.
  void Accelometer();
  void Again();
  void ImmunityFastStart();
  // Bound to the cool skill's control, before the skill spends the charge.
  void ImmunityCoolStart();
  // Handler of DeathEvent: this life is over, whoever raised it. A death
  // routine still waiting (the diagnostic death came first) raises nothing more.
  void DeathRaised();

  Routine Death();
  Routine PauseAfterHit();
  Routine PauseAfterFreeze();
  Routine PauseAfterFastStart();
  Routine PauseAfterImmunityCoolStart();

 private:
  void bossTap();
  void playSound(ObjectRef AudioManager::*player);
  void place(float y);
  void startDeath();

  VORTIGA_FIELDS(ControllerCharacter, speed, state, controllerType, positionX, hp, isImmunity,
                 isImmunityCool, speedTouch, pos, isControl, deathStarted, ice)
};

}  // namespace vortiga
