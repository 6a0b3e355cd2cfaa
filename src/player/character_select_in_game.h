#pragma once
// Puts the character chosen in the gallery on the play field: keeps it and its
// skill button and deactivates the other three and theirs, on creation, so the
// ones taken off never start.
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class CharacterSelectInGame : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(CharacterSelectInGame)

  // --- editor-set ---------------------------------------------------------------------
  std::vector<ObjectRef> characters;    // characters 0 to 3
  std::vector<ObjectRef> buttonSkills;  // each character's skill button, in the same order

  // --- code-set -----------------------------------------------------------------------
  std::string avaliableCharacters;

  void onCreate() override;
  void fields(FieldSink& sink) const override;

  // The character the field shows for a stored "characters" text: the chosen
  // one when it is a character of `count` that is owned, else character 0.
  static int chosenCharacter(std::string_view stored, int count);
};

}  // namespace vortiga
