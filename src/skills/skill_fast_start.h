#pragma once
// Fast-start charges. At the start of each run with a charge left the
// fast-start button shows for 2.5 s of scaled time; a press spends a charge,
// raises FastStartEvent (the cloud's immunity) and runs the game at ten times
// speed for 30 s of scaled time. The count is a plain stored integer, written
// at every change; a count at or below 0 is none.
//
// The behaviour must not sit on the button it hides: hiding an object stops
// its routines, and the one that ends the fast start would never run.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class skillFastStart : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(skillFastStart)

  // --- code-set -----------------------------------------------------------------------
  int countOfItems = 0;  // loaded from "FastStartCount"

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef image;  // the fast-start button; turned off, the button is hidden; may be absent
  ObjectRef label;  // shows the count; may be absent

  // --- code-set -----------------------------------------------------------------------
  RoutineHandle fastStartRoutine;  // the running AfterFastStart, if any

  void onStart() override;

  // Adds `count` (the shop adds 1 a charge), then Save(). A sum past the range
  // of a 32-bit integer is refused whole.
  void add(int count);
  void Save();
  // Bound to the fast-start button. A press while a fast start runs does
  // nothing and spends nothing.
  void FastStart();
  // Handler of AgainEvent: offers the fast start anew.
  void UnLock();
  bool running() const { return isRunning(fastStartRoutine); }

  Routine AfterFastStart();
  Routine LockSkill();

 private:
  void show();
  void setImage(bool on);

  VORTIGA_FIELDS(skillFastStart, countOfItems, image, label, fastStartRoutine)
};

}  // namespace vortiga
