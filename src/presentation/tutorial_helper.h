#pragma once
// The tutorial hand: shown on the tutorial run, hidden by the first touch,
// which also lets scoring and spawning begin.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class TutorialHelper : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(TutorialHelper)
  ObjectRef characterHandHelper;  // editor-set: the animated hand

  void onStart() override;

  // Handler of TutorialEndedEvent; answers each one with a ResumeEvent.
  void TurnOffHandHelper();

  VORTIGA_FIELDS(TutorialHelper, characterHandHelper)
};

}  // namespace vortiga
