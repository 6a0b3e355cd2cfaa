#pragma once
// How a halted run looks: while the death buttons show, the field is dimmed
// and the run's score and the best score stand above the buttons, which are
// centred whether or not the key button is offered.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class score;

class DeathScreen : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(DeathScreen)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef againButton, exitButton, keyButton;
  ObjectRef dim;        // the dark cover over the field, with the score labels below it
  ObjectRef runScore;   // label: the run's points
  ObjectRef bestScore;  // label: the best score, this run's if it is a new best
  Ref<score> scoreScript;
  float spacing = 320;  // reference pixels between the buttons' centres

  void onUpdate() override;
  void fields(FieldSink& sink) const override;

  bool shown() const;
};

}  // namespace vortiga
