#pragma once
// Which skill button the play field offers: the chosen character's. Characters
// 0 to 3 carry the shot, the shield, the speed and the allies, so entry i of
// `buttonSkills` is character i's button. The choice is the setting
// "play.character" when it holds 0..3, otherwise the chosen item of the stored
// "characters", otherwise character 0.
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class SkillSelect : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SkillSelect)

  static constexpr int characterCount = 4;

  // --- editor-set ---------------------------------------------------------------------
  std::vector<ObjectRef> characters;    // the character objects, in character order 0..3
  std::vector<ObjectRef> buttonSkills;  // each character's skill button, in the same order

  // --- code-set -----------------------------------------------------------------------
  int chosen = 0;

  // Before anything starts, so the other buttons never start.
  void onCreate() override;
  void fields(FieldSink& sink) const override;

  // Keeps character `index` and its button and deactivates the others; any other index changes
  // nothing.
  void Select(int index);
  // The character in play, as described above.
  static int chosenCharacter(const Scene& scene);
};

}  // namespace vortiga
