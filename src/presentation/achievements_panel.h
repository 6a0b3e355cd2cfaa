#pragma once
// The achievement badges: those not yet earned are dimmed. The stored level
// and best score are read once, when the panel starts.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class AchievementsPanel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(AchievementsPanel)
  int lvl = 0;
  int bestscore = 0;
  // Badges (objects with a UI image), editor-set.
  ObjectRef achivement5lvl, achivement25lvl, achivement50lvl, achivement100lvl;
  ObjectRef achivement10000score, achivement100000score;
  ObjectRef textScoreAndLevel;  // a caption of the panel; not used by its operations

  void onStart() override;

  void GetSettings();
  // Keeps the image's colour with alpha 0.3; returns the image.
  static UiImage* setAlpha(UiImage* image);

  VORTIGA_FIELDS(AchievementsPanel, lvl, bestscore)
};

}  // namespace vortiga
