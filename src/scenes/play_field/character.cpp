// The character and the hat on the cloud: the four characters as pictures on
// the cloud (the one chosen in the gallery stays, with its skill button, which
// the skills add), the seventeen hat templates and the anchor on the cloud's
// head where the chosen hat is put.
#include <iterator>
#include <string>

#include "player/character_select_in_game.h"
#include "player/controller_character.h"
#include "player/hat_spawn.h"
#include "scenes/play_field/play_field.h"

namespace vortiga {

namespace {
constexpr int kHats = 17;
constexpr int kCharacterOrder = 9, kHatOrder = 10;  // the ice block (11) covers both
}  // namespace

Characters buildCharacter(Scene& s, GameObject& cloud) {
  GameObject& select = s.createObject("CharacterSelectInGame");
  auto& chooser = select.addBehaviour<CharacterSelectInGame>();
  static_assert(std::size(CharacterSelectInGame::characterArt) ==
                std::tuple_size_v<decltype(Characters::riders)>);
  Characters made{chooser, {}};
  int n = 0;
  for (const char* art : CharacterSelectInGame::characterArt) {
    GameObject& c = s.createObject("Character" + std::to_string(n++), &cloud);
    c.addSprite(Sprite{art, {1, 1, 1, 1}, CharacterSelectInGame::characterSize, kCharacterOrder});
    chooser.characters.emplace_back(c);
    made.riders[n - 1] = &c;
  }

  GameObject& anchor = s.createObject("HatAnchor", &cloud);
  anchor.transform().setLocalPosition({HatSpawn::hatAnchor.x, HatSpawn::hatAnchor.y, 0});
  GameObject& hatObject = s.createObject("HatSpawn");
  auto& hats = hatObject.addBehaviour<HatSpawn>();
  hats.positionOfCharacter = &anchor.transform();
  for (int k = 1; k <= kHats; ++k) {
    const std::string art = "hat_" + std::to_string(k);
    hats.hats.push_back(s.addPrefab("Hat" + std::to_string(k), [art](GameObject& o) {
      o.addSprite(Sprite{art, {1, 1, 1, 1}, HatSpawn::hatSize, kHatOrder});
    }));
  }
  return made;
}

}  // namespace vortiga
