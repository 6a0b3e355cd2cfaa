#pragma once
// How a skill button shows the charge: dim while the bar fills, at full colour
// and sparkling (its animation flag "turn") once the bar is ready.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ProgressBar;

class SkillButtonView : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SkillButtonView)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ProgressBar> progress;
  Color readyColor{1, 1, 1, 1};
  Color waitingColor{0.55f, 0.6f, 0.7f, 0.6f};

  void onUpdate() override;

  bool ready() const;

 private:
  FlagWatch turn_{"turn"};

  VORTIGA_FIELDS(SkillButtonView, progress, ready)
};

}  // namespace vortiga
