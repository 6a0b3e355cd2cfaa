#pragma once
// The flag strings "hats" and "characters": a run of one-character ownership
// flags ("1" owned, anything else not), a "." and the chosen item's number in
// decimal. They are protected entries (SPlayerPrefs).
//
// Readers never read past the end: a flag beyond the end of a short or damaged
// text is not owned, and a chosen part that is missing or not a decimal number
// is no choice. Writers given such a short text (too short to hold the flags,
// the "." and a digit) first complete it: missing flags as "0", then ".0".
#include <optional>
#include <string>
#include <string_view>

#include "persistence/stored_keys.h"

namespace vortiga {

struct FlagLayout {
  std::string_view key;          // the protected entry
  int flagCount;                 // flags at positions 0 .. flagCount - 1, "." at flagCount
  std::string_view defaultText;  // owns item 0 and chooses it
};

inline constexpr FlagLayout kHatFlags{stored_keys::hats, 18, "100000000000000000.0"};
inline constexpr FlagLayout kCharacterFlags{stored_keys::characters, 4, "1000.0"};

namespace flag_strings {

// The stored text; the default when the entry is absent or cannot be read,
// and, with one line in the log, when it is not of the game's form.
// `refused`, when given, says whether a stored text was refused.
std::string read(const FlagLayout& layout, bool* refused = nullptr);
void write(const FlagLayout& layout, std::string_view text);

// The number after the "." (from position flagCount + 1 to the end); nothing
// when that part is missing or is not a decimal integer. Range is the caller's.
std::optional<int> chosen(const FlagLayout& layout, std::string_view text);
// Whether the flag of item `index` is "1".
bool owned(std::string_view text, int index);

// The gallery's refresh on activation. Hats: 0 owned, 1 from level 50, 2 from
// level 100, 3..17 as stored ("1" stays, anything else becomes "0"), the rest
// from position 18 kept. Characters: 0 owned, 1 from level 25, 2 from level 50,
// 3 as stored, then "." and the single character at position 5.
std::string refreshHats(std::string_view text, int level);
// The level that brings item `index` with it (hats 1 and 2, characters 1 and
// 2), or nothing: item 0 is everyone's from the start, the others are bought.
std::optional<int> unlockLevel(const FlagLayout& layout, int index);
std::string refreshCharacters(std::string_view text, int level);
std::string refresh(const FlagLayout& layout, std::string_view text, int level);

// The gallery's save of a choice: the flags and the "." kept, the number of
// `index` appended. The text is returned unchanged when `index` is not owned.
std::string withChoice(const FlagLayout& layout, std::string_view text, int index);
// A shop purchase: the flag of `index` becomes "1", everything else is kept.
std::string withOwned(const FlagLayout& layout, std::string_view text, int index);

// Whether the text has the full form: flagCount characters, ".", and a
// non-empty run of decimal digits.
bool wellFormed(const FlagLayout& layout, std::string_view text);

// The longest flag string the game takes in.
inline constexpr std::size_t kMaxText = 64;
// Whether the text is of the form the game writes, the only one it takes in
// from the store or a backup: flagCount flags, each "0" or "1", a ".", and a
// choice of one or two decimal digits (and at most kMaxText characters).
bool gameForm(const FlagLayout& layout, std::string_view text);

}  // namespace flag_strings
}  // namespace vortiga
