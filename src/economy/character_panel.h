#pragma once
// The gallery of the menu: grants the characters and hats that come with the
// level each time it opens, lets the player leaf through characters and hats
// (closed ones marked), and stores the choice. The choice is written into the
// stored flag string as it is at the moment of Save, so a purchase or a grant
// made meanwhile is kept.
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class CharacterPanel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(CharacterPanel)

  // --- editor-set ---------------------------------------------------------------------
  std::vector<ObjectRef> characterImages;  // one per character, in order (4)
  std::vector<ObjectRef> hatImages;        // one per hat from hat 0, in order (18)
  ObjectRef closedText;                    // over a hat that is not owned
  ObjectRef closedTextCharacter;           // over a character that is not owned

  // --- code-set -----------------------------------------------------------------------
  int stateCharacter = 0;
  int stateHat = 0;
  std::string avaliableHats;
  std::string avaliableCharacters;
  int lvl = 0;

  void onActivate() override;
  void onStart() override;

  void RestoreAndSaveHats();
  void RestoreAndSaveCharacters();
  // Bound to the panel's arrows; each wraps around.
  void LeftHat();
  void RightHat();
  void Left();
  void Right();
  void ChangeImageHat();
  void ChangeImageCharacter();
  void DisableAllHatsButNotThis(GameObject* ButNotThisHat);
  void DisableAllCharactersButNotThis(GameObject* ButNotThisCharacter);
  bool isAvaliableHat(int index) const;
  bool isAvaliableCharacter(int index) const;
  // Bound to the choose control.
  void Save();

 private:
  static void showOne(const std::vector<ObjectRef>& images, const GameObject* keep,
                      const ObjectRef& closed, const std::string& flags);

  VORTIGA_FIELDS(CharacterPanel, stateCharacter, stateHat, avaliableHats, avaliableCharacters, lvl)
};

}  // namespace vortiga
