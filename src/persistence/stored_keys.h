#pragma once
// Every entry the game keeps in the preferences store, in one table: its key,
// whether it is plain or protected (SPlayerPrefs), its type and what a reader
// takes when it is missing. Code names keys through the constants below.
#include <span>
#include <string_view>

namespace vortiga {

enum class StoredKind { plain, protected_ };
enum class StoredType { integer, decimal, text };

struct StoredKey {
  std::string_view key;
  StoredKind kind;
  StoredType type;
  // What a reader takes when the entry is missing, as text ("" for none: the
  // reader decides, as noted in `whenMissing`).
  std::string_view defaultValue;
  std::string_view whenMissing;
  // A key that is a prefix: the entry's name is this followed by a group key.
  bool prefix = false;
};

namespace stored_keys {
inline constexpr std::string_view isFirstRun = "is_first_run";
inline constexpr std::string_view score = "score";
inline constexpr std::string_view lvl = "lvl";
inline constexpr std::string_view expCount = "expCount";
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view hats = "hats";
inline constexpr std::string_view characters = "characters";
inline constexpr std::string_view fastStartCount = "FastStartCount";
inline constexpr std::string_view keysCount = "KeysCount";
inline constexpr std::string_view settingsId = "settingsId";
inline constexpr std::string_view language = "language";
inline constexpr std::string_view musicVolume = "musicVolume";
inline constexpr std::string_view reducedMotion = "reducedMotion";
inline constexpr std::string_view timeRoulette = "timeRoulette";
inline constexpr std::string_view timeRouletteLocal = "timeRouletteLocal";
inline constexpr std::string_view timeRouletteServer = "timeRouletteServer";
// A wheel spin earned by a watched advertisement and not yet paid out.
inline constexpr std::string_view spinPending = "spinPending";
inline constexpr std::string_view checksumPrefix = "CHECKSUM";

// The backup record's key in the secure store.
inline constexpr std::string_view backupRecord = "1";

// The whole table, in the order above.
std::span<const StoredKey> all();
// The row of `key` (a "CHECKSUM..." name finds the prefix row), or null.
const StoredKey* find(std::string_view key);
}  // namespace stored_keys

}  // namespace vortiga
