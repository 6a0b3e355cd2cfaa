#pragma once
// Puts the character chosen in the gallery on the play field: keeps it and its
// skill button and deactivates the other three and theirs, on creation, so the
// ones taken off never start. The character is the setting "play.character"
// when it holds 0..3 and the diagnostic controls are on (a tester's choice), otherwise the chosen
// item of the stored "characters" when that character is owned, otherwise character 0.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class CharacterSelectInGame : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(CharacterSelectInGame)
  static constexpr int characterCount = 4;
  // Each character's picture, in order, and its size on the field (world units).
  static constexpr const char* characterArt[characterCount] = {"cloud_player", "cloud_storm",
                                                              "cloud_sun", "cloud_night"};
  static constexpr Vec2 characterSize{1.3f, 0.9f};

  // --- editor-set ---------------------------------------------------------------------
  std::vector<ObjectRef> characters;    // characters 0 to 3
  std::vector<ObjectRef> buttonSkills;  // each character's skill button, in the same order

  // --- code-set -----------------------------------------------------------------------
  std::string avaliableCharacters;
  int chosen = 0;  // the character in play

  void onCreate() override;

  // The character the field shows for a stored "characters" text: the chosen
  // one when it is a character of `count` that is owned, else character 0.
  static int chosenCharacter(std::string_view stored, int count);
  // The setting "play.character" as a character of `count`, if it holds one.
  static std::optional<int> testersChoice(const Scene& scene, int count);

  VORTIGA_FIELDS(CharacterSelectInGame, avaliableCharacters, chosen, characters, buttonSkills)
};

}  // namespace vortiga
