/*
 * Lets the player browse hats and characters and stores a choice among the owned ones. Activation
 * refreshes the stored flag strings for the current level and caches them; onStart picks the items
 * on show from those caches, so it relies on activation having run first. The arrow methods only
 * move an index and redraw, storing nothing. Save reads the flags again and writes a choice only
 * for an owned item. Hats and characters share the same helpers, told apart by their flag layout.
 */
#include "economy/character_panel.h"

#include "persistence/flag_strings.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

namespace {
// The item on show for a stored choice: one of the `count` items, else item 0.
int shownItem(const FlagLayout& layout, std::string_view text, std::size_t count) {
  const auto chosen = flag_strings::chosen(layout, text);
  // The sign is tested before the cast, since a negative choice would turn into a huge unsigned
  // number. With 5 images a stored choice of 5 is out of range and gives 0.
  return chosen && *chosen >= 0 && static_cast<std::size_t>(*chosen) < count ? *chosen : 0;
}

int wrapped(int state, int delta, std::size_t count) {
  // An empty list would otherwise mean a division by zero below; at() then returns null for index
  // 0.
  if (count == 0) return 0;
  const int n = static_cast<int>(count);
  // In C++ the remainder keeps the sign of the dividend, hence the added n: with 5 items, going
  // left from 0 gives (-1 + 5) % 5 = 4, and going right from 4 gives 0.
  return ((state + delta) % n + n) % n;
}

GameObject* at(const std::vector<ObjectRef>& images, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= images.size()) return nullptr;
  return images[static_cast<std::size_t>(index)].get();
}

// Writes the refreshed flags when they differ from what is stored (a stored
// text not of the game's form, read as the default, is replaced too); returns
// what is stored.
std::string refreshed(const FlagLayout& layout, int level) {
  bool refused = false;
  const std::string stored = flag_strings::read(layout, &refused);
  const std::string updated = flag_strings::refresh(layout, stored, level);
  if (updated == stored && !refused) return stored;
  flag_strings::write(layout, updated);
  return updated;
}
}  // namespace

void CharacterPanel::onActivate() {
  // Read before the two refreshes, which both pass lvl on.
  lvl = scene().prefs().getInt(stored_keys::lvl);
  RestoreAndSaveHats();
  RestoreAndSaveCharacters();
}

void CharacterPanel::onStart() {
  stateHat = shownItem(kHatFlags, avaliableHats, hatImages.size());
  stateCharacter = shownItem(kCharacterFlags, avaliableCharacters, characterImages.size());
  ChangeImageHat();
  ChangeImageCharacter();
}

void CharacterPanel::RestoreAndSaveHats() {
  avaliableHats = refreshed(kHatFlags, lvl);
}

void CharacterPanel::RestoreAndSaveCharacters() {
  avaliableCharacters = refreshed(kCharacterFlags, lvl);
}

void CharacterPanel::LeftHat() {
  stateHat = wrapped(stateHat, -1, hatImages.size());
  ChangeImageHat();
}

void CharacterPanel::RightHat() {
  stateHat = wrapped(stateHat, 1, hatImages.size());
  ChangeImageHat();
}

void CharacterPanel::Left() {
  stateCharacter = wrapped(stateCharacter, -1, characterImages.size());
  ChangeImageCharacter();
}

void CharacterPanel::Right() {
  stateCharacter = wrapped(stateCharacter, 1, characterImages.size());
  ChangeImageCharacter();
}

void CharacterPanel::ChangeImageHat() {
  DisableAllHatsButNotThis(at(hatImages, stateHat));
}

void CharacterPanel::ChangeImageCharacter() {
  DisableAllCharactersButNotThis(at(characterImages, stateCharacter));
}

// With a null keep, every image that resolves is hidden and the closed marker stays as it was.
void CharacterPanel::showOne(const std::vector<ObjectRef>& images, const GameObject* keep,
                             const ObjectRef& closed, const std::string& flags) {
  for (std::size_t i = 0; i < images.size(); ++i) {
    GameObject* o = images[i].get();
    if (!o) continue;
    if (o != keep) {
      o->setActive(false);
      continue;
    }
    o->setActive(true);
    // The marker belongs to the whole list, so it is set only for the kept item: visible while
    // that item is not owned.
    if (GameObject* marker = closed.get())
      marker->setActive(!flag_strings::owned(flags, static_cast<int>(i)));
  }
}

void CharacterPanel::DisableAllHatsButNotThis(GameObject* ButNotThisHat) {
  showOne(hatImages, ButNotThisHat, closedText, avaliableHats);
}

void CharacterPanel::DisableAllCharactersButNotThis(GameObject* ButNotThisCharacter) {
  showOne(characterImages, ButNotThisCharacter, closedTextCharacter, avaliableCharacters);
}

bool CharacterPanel::isAvaliableHat(int index) const {
  return flag_strings::owned(avaliableHats, index);
}

bool CharacterPanel::isAvaliableCharacter(int index) const {
  return flag_strings::owned(avaliableCharacters, index);
}

void CharacterPanel::Save() {
  // Groups the character and hat writes, so that both choices are settled by the one commit below.
  Preferences::Transaction t(scene().prefs());
  // The flags as stored now: a purchase or a grant since the panel opened stays.
  avaliableCharacters = flag_strings::read(kCharacterFlags);
  if (isAvaliableCharacter(stateCharacter)) {
    avaliableCharacters =
        flag_strings::withChoice(kCharacterFlags, avaliableCharacters, stateCharacter);
    flag_strings::write(kCharacterFlags, avaliableCharacters);
  } else {
    // An item that is not owned is not written: the panel goes back to showing item 0 and the
    // stored flags stay as read. The hat is still handled on its own afterwards.
    stateCharacter = 0;
    ChangeImageCharacter();
  }
  avaliableHats = flag_strings::read(kHatFlags);
  if (isAvaliableHat(stateHat)) {
    avaliableHats = flag_strings::withChoice(kHatFlags, avaliableHats, stateHat);
    flag_strings::write(kHatFlags, avaliableHats);
  } else {
    stateHat = 0;
    ChangeImageHat();
  }
  if (!t.commit()) {
    // The caches already hold the new choices, so after a failed commit they are loaded again to
    // match the store.
    avaliableCharacters = flag_strings::read(kCharacterFlags);
    avaliableHats = flag_strings::read(kHatFlags);
  }
}

}  // namespace vortiga
