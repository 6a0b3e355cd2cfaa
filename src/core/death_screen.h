#pragma once
// How a halted run looks: while the death buttons show, the field is dimmed
// and the run's score and the best score stand above the buttons, which are
// centred whether or not the key button is offered; the pieces that would
// stand over them (the tutorial's hand and text) are not drawn meanwhile.
#include <optional>
#include <vector>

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
  // Drawn see-through while the screen shows (their pictures and labels); they
  // keep their active state, which the run's rules own.
  std::vector<ObjectRef> hiddenWhileShown;

  void onUpdate() override;

  bool shown() const;

 private:
  void hideCovered(bool hide);
  bool covering_ = false;
  std::vector<float> alphas_;  // of each hidden piece's picture and label, as authored
  // What the labels and the row of buttons show since the screen came up (none while it is away).
  struct Shown {
    int points, best;
    bool withKey;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> laidOut_;

  VORTIGA_FIELDS(DeathScreen, shown, scoreScript)
};

}  // namespace vortiga
