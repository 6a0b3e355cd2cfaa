#include "player/character_select_in_game.h"

#include <charconv>

#include "persistence/flag_strings.h"
#include "platform/engine/scene.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {

int CharacterSelectInGame::chosenCharacter(std::string_view stored, int count) {
  const auto chosen = flag_strings::chosen(kCharacterFlags, stored);
  // Only a character that exists and is owned; anything else plays character 0.
  if (!chosen || *chosen < 0 || *chosen >= count || !flag_strings::owned(stored, *chosen)) return 0;
  return *chosen;
}

std::optional<int> CharacterSelectInGame::testersChoice(const Scene& scene, int count) {
  // Only beside the diagnostic controls: in a normal game a settings file must not
  // put a character on the field that the player has not bought.
  if (!scene.settings().isOn(settings_keys::debugControls)) return std::nullopt;
  const auto text = scene.settings().find(settings_keys::playCharacter);
  if (!text) return std::nullopt;
  int i = -1;
  const char* end = text->data() + text->size();
  if (auto [p, ec] = std::from_chars(text->data(), end, i); ec != std::errc() || p != end)
    return std::nullopt;
  if (i < 0 || i >= count) return std::nullopt;
  return i;
}

void CharacterSelectInGame::onCreate() {
  avaliableCharacters = flag_strings::read(kCharacterFlags);
  const int count = static_cast<int>(characters.size());
  const int keep =
      testersChoice(scene(), count).value_or(chosenCharacter(avaliableCharacters, count));
  chosen = keep;
  // The min matters because substr throws when the start lies past the end, as it would for a
  // short text.
  avaliableCharacters = avaliableCharacters.substr(std::min(
      avaliableCharacters.size(), static_cast<std::size_t>(kCharacterFlags.flagCount) + 1));
  // Each list is walked to its own length, and empty references are skipped.
  for (const auto* list : {&characters, &buttonSkills})
    for (std::size_t i = 0; i < list->size(); ++i)
      if (static_cast<int>(i) != keep)
        if (GameObject* o = (*list)[i].get()) o->setActive(false);
}

}  // namespace vortiga
