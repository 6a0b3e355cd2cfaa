/*
 * At start, reads the stored hat flags, picks the chosen hat if it is owned, and spawns its
 * template for the character.
 */
#include "player/hat_spawn.h"

#include "persistence/flag_strings.h"
#include "platform/engine/scene.h"

namespace vortiga {

int HatSpawn::chosenHat(std::string_view stored, int count) {
  const auto chosen = flag_strings::chosen(kHatFlags, stored);
  // Here count itself is valid, since 0 means no hat: with 3 templates, 3 passes and 4 gives 0.
  if (!chosen || *chosen < 0 || *chosen > count || !flag_strings::owned(stored, *chosen)) return 0;
  return *chosen;
}

void HatSpawn::onStart() {
  avaliableHats = flag_strings::read(kHatFlags);
  const int chosen = chosenHat(avaliableHats, static_cast<int>(hats.size()));
  // Cut only after chosenHat() has read the whole text; the min keeps substr from throwing on a
  // short one.
  avaliableHats = avaliableHats.substr(
      std::min(avaliableHats.size(), static_cast<std::size_t>(kHatFlags.flagCount) + 1));
  SelectHat(chosen);
}

void HatSpawn::SelectHat(int index) {
  // Hat 0 is no hat; a number past the templates (or before them) is none either.
  if (index <= 0 || index > static_cast<int>(hats.size())) return;
  const Prefab* hat = hats[static_cast<std::size_t>(index - 1)];
  if (!hat || !positionOfCharacter) return;
  scene().spawn(hat, {0, 0, 0}, Quat{}, &positionOfCharacter->gameObject());
}

}  // namespace vortiga
