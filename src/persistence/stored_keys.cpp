/*
 * Describes the game's preference entries in one constant table and looks rows up by name. It
 * neither reads the store nor applies the defaults; rows only state what readers are expected to
 * take.
 */
#include "persistence/stored_keys.h"

#include <array>

#include "persistence/flag_strings.h"

namespace vortiga::stored_keys {

namespace {
using K = StoredKind;
using T = StoredType;

// Rows of kind protected_ are listed under their readable key, while SPlayerPrefs stores them
// under a hash, so a raw name from the store will not match them.
constexpr std::array kTable{
    StoredKey{isFirstRun, K::plain, T::integer, "", "the splash screen sees a first launch"},
    StoredKey{score, K::plain, T::integer, "0", ""},
    StoredKey{lvl, K::plain, T::integer, "0", "shown as level 1"},
    StoredKey{expCount, K::plain, T::decimal, "0", ""},
    StoredKey{coins, K::protected_, T::integer, "0", ""},
    StoredKey{hats, K::protected_, T::text, kHatFlags.defaultText, ""},
    StoredKey{characters, K::protected_, T::text, kCharacterFlags.defaultText, ""},
    StoredKey{fastStartCount, K::plain, T::integer, "0", ""},
    StoredKey{keysCount, K::plain, T::integer, "0", ""},
    StoredKey{settingsId, K::plain, T::integer, "0", "swipe control"},
    StoredKey{language, K::plain, T::text, "", "the device's system language decides"},
    StoredKey{musicVolume, K::plain, T::decimal, "", "the music player keeps its authored volume"},
    StoredKey{reducedMotion, K::plain, T::integer, "0", "camera shake and hit flash shown"},
    StoredKey{timeRoulette, K::plain, T::text, "", "no cooldown"},
    StoredKey{timeRouletteLocal, K::plain, T::text, "", "the countdown label shows nothing"},
    StoredKey{timeRouletteServer, K::plain, T::text, "", "no cooldown"},
    StoredKey{spinPending, K::protected_, T::integer, "0", "no spin waiting"},
    StoredKey{checksumPrefix, K::plain, T::text, "", "counts as edited", true},
};
}  // namespace

std::span<const StoredKey> all() {
  return kTable;
}

const StoredKey* find(std::string_view key) {
  // The first match wins. Ordinary rows need the exact name, while the prefix row accepts
  // "CHECKSUM" itself and longer names such as "CHECKSUMabc". The returned pointer stays valid for
  // the whole run because the table is static.
  for (const StoredKey& k : kTable)
    if (k.prefix ? key.starts_with(k.key) : key == k.key) return &k;
  return nullptr;
}

}  // namespace vortiga::stored_keys
