#pragma once
// The hub of the play field: the nine process-wide events of the bus, the
// hazard speed, the tutorial flag, and the flow of a run (death, halt, again,
// life key, menu).
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class level;

class EventManager : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(EventManager)

  // --- process-wide: they outlive scene loads ---------------------------------------
  static Event DeathEvent;
  static Event AgainEvent;
  static Event LevelUpEvent;
  static Event TakeCloudEvent;
  static Event FastStartEvent;
  static Event ProgressReadyEvent;
  static Event KeyEvent;
  static Event ResumeEvent;
  static Event TutorialEndedEvent;
  // The speed of the moving hazards: 6, rising 0.02 per scaled second to 10,
  // back to 6 only on AgainEvent. It lives as long as the process.
  static float speedEnemy;
  // True during the tutorial run, the first play field ever opened.
  static bool isFirstRun;

  static constexpr int maxSpeed = 10;
  static constexpr int defaultSpeed = 6;

  static void Death() { DeathEvent.raise(); }
  static void Again() { AgainEvent.raise(); }
  static void LevelUp() { LevelUpEvent.raise(); }
  static void TakeCloud() { TakeCloudEvent.raise(); }
  static void FastStart() { FastStartEvent.raise(); }
  static void ProgressReady() { ProgressReadyEvent.raise(); }
  static void Key() { KeyEvent.raise(); }
  static void Resume() { ResumeEvent.raise(); }
  static void TutorialEnded() { TutorialEndedEvent.raise(); }
  // Every event, for checks that a scene left nothing subscribed.
  static const Event* const* allEvents();
  static constexpr int eventCount = 9;

  // The bus and the class-wide values of one game: while a scope lives, every
  // event starts empty and the values at their defaults; what was there before
  // comes back when it ends. The boot holds one, so games nest (as tests do).
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Event saved_[eventCount];
    float speedEnemy_;
    bool isFirstRun_;
  };

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef AgainButton;
  ObjectRef ExitButton;
  ObjectRef KeyButton;
  Ref<level> levelScript;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  void StartDeath();
  void StartAgain();
  void KeyUse();
  // Bound to the Again button.
  void ButtonAgain();
  // Bound to the Exit button.
  void GoToMenu();

  Routine PauseAfterDeath();

 private:
  void setButtons(bool active);

  VORTIGA_FIELDS(EventManager, AgainButton, ExitButton, KeyButton, levelScript)
};

}  // namespace vortiga
