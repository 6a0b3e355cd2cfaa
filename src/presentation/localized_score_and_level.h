#pragma once
// A caption of the best score and the level, each after its localized name
// ("Best: 1200; Level: 7"), rebuilt whenever the language changes. Its numbers
// come from the achievements panel, which must have started first.
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class AchievementsPanel;

class LocalizedScoreAndLevel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(LocalizedScoreAndLevel)
  std::string localizedKeyScore = "INSERT_KEY_HERE";  // editor-set
  std::string localizedKeyLevel = "INSERT_KEY_HERE";  // editor-set
  int score = 0;
  int lvl = 0;
  Ref<AchievementsPanel> achievementsPanelScript;  // editor-set
  TextLabel* textObject = nullptr;                 // the label on the same object

  void onStart() override;
  void onDestroy() override;

  void OnChangeLanguage();

 private:
  int token_ = 0;

  VORTIGA_FIELDS(LocalizedScoreAndLevel, localizedKeyScore, localizedKeyLevel, score, lvl)
};

}  // namespace vortiga
