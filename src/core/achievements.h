#pragma once
// The level-up notice of the play field: "UpNewLevel" for 3.5 s at each level
// up, and at levels 50 and 100 a second notice, "CrownUnlocked", for 3.5 s.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class level;

class Achievements : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Achievements)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef text;        // the object of the notice's text label
  ObjectRef background;  // the notice's backdrop
  ObjectRef textObject;  // the object that carries `text`
  Ref<level> levelScript;

  // --- code-set -----------------------------------------------------------------------
  int lvl = 0;

  // Subscribes at start only: once deactivated it shows no more notices.
  void onStart() override;
  void onDeactivate() override;

  // Handler of LevelUpEvent.
  void LevelUp();

  Routine StartLevelUp();

 private:
  void show(bool on);
  void setText(std::string_view key);
  bool subscribed_ = false;

  VORTIGA_FIELDS(Achievements, lvl, text, background, textObject)
};

}  // namespace vortiga
