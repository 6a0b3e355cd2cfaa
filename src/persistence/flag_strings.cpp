/*
 * Parses, completes and rewrites the flag strings of both layouts. A stored text comes in through
 * read, which lets only the game's form through; refresh, withChoice and withOwned each return a
 * new text and leave the store alone. Nothing reaches the store until the caller passes a result
 * to write, which checks nothing itself.
 */
#include "persistence/flag_strings.h"

#include "persistence/safe.h"
#include "platform/services/log.h"

namespace vortiga::flag_strings {

namespace {
std::size_t count(const FlagLayout& layout) {
  return static_cast<std::size_t>(layout.flagCount);
}

// A text long enough for the flags, the "." and one digit is kept as it is;
// a shorter one gets its missing flags as "0" and the choice of item 0.
std::string completed(const FlagLayout& layout, std::string_view text) {
  if (text.size() >= count(layout) + 2) return std::string(text);
  // For characters, "11" is filled to "1100" and returned as "1100.0".
  std::string out(text.substr(0, count(layout)));
  out.resize(count(layout), '0');
  return out + ".0";
}

char flag(bool on) {
  return on ? '1' : '0';
}
}  // namespace

std::string read(const FlagLayout& layout, bool* refused) {
  if (refused) *refused = false;
  // Absence is tested first, so that an empty result from GetShortString below means an unreadable
  // or overlong entry and counts as refused.
  if (!SPlayerPrefs::HasKey(layout.key)) return std::string(layout.defaultText);
  auto text = SPlayerPrefs::GetShortString(layout.key, kMaxText);
  if (text && gameForm(layout, *text)) return *text;
  if (refused) *refused = true;
  if (Log* log = SPlayerPrefs::log())
    log->info("the stored \"" + std::string(layout.key) +
              "\" is not a flag string of the game's form; it reads as " +
              std::string(layout.defaultText));
  return std::string(layout.defaultText);
}

void write(const FlagLayout& layout, std::string_view text) {
  SPlayerPrefs::SetString(layout.key, text);
}

std::optional<int> chosen(const FlagLayout& layout, std::string_view text) {
  // Skips the flags and the separator: for characters the number starts at 5, so "1000.12" gives
  // 12. The character at position 4 is not checked here.
  const std::size_t start = count(layout) + 1;
  if (text.size() <= start) return std::nullopt;
  return SPlayerPrefs::parseInt(text.substr(start));
}

bool owned(std::string_view text, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < text.size() &&
         text[static_cast<std::size_t>(index)] == '1';
}

std::optional<int> unlockLevel(const FlagLayout& layout, int index) {
  // A layout is recognised by its key; one that is not the hats gets the character levels.
  const bool hats = layout.key == kHatFlags.key;
  if (index == 1) return hats ? 50 : 25;
  if (index == 2) return hats ? 100 : 50;
  return std::nullopt;
}

std::string refreshHats(std::string_view text, int level) {
  std::string out = completed(kHatFlags, text);
  out[0] = '1';
  // Stored flags 1 and 2 are ignored: level 60 gives "1" and "0". unlockLevel must keep a value
  // for both, as it is dereferenced unchecked.
  out[1] = flag(level >= *unlockLevel(kHatFlags, 1));
  out[2] = flag(level >= *unlockLevel(kHatFlags, 2));
  for (std::size_t i = 3; i < count(kHatFlags); ++i) out[i] = flag(out[i] == '1');
  return out;
}

std::string refreshCharacters(std::string_view text, int level) {
  // Completion guarantees at least six characters, which the reads at 3 and 5 below rely on.
  const std::string stored = completed(kCharacterFlags, text);
  std::string out;
  out += '1';
  out += flag(level >= *unlockLevel(kCharacterFlags, 1));
  out += flag(level >= *unlockLevel(kCharacterFlags, 2));
  out += flag(stored[3] == '1');
  out += '.';
  out += stored[5];
  return out;
}

std::string refresh(const FlagLayout& layout, std::string_view text, int level) {
  return layout.key == kHatFlags.key ? refreshHats(text, level) : refreshCharacters(text, level);
}

std::string withChoice(const FlagLayout& layout, std::string_view text, int index) {
  // The range check matters as well as the flag: in "1000.1" position 5 holds a "1" that is a
  // choice, not a flag.
  if (index < 0 || index >= layout.flagCount || !owned(text, index)) return std::string(text);
  return completed(layout, text).substr(0, count(layout) + 1) + std::to_string(index);
}

std::string withOwned(const FlagLayout& layout, std::string_view text, int index) {
  std::string out = completed(layout, text);
  // An index outside the flags would overwrite the "." or the choice, so it changes nothing.
  if (index >= 0 && index < layout.flagCount) out[static_cast<std::size_t>(index)] = '1';
  return out;
}

// Looser than gameForm: flags may be other characters and the number may have more than two
// digits.
bool wellFormed(const FlagLayout& layout, std::string_view text) {
  if (text.size() < count(layout) + 2 || text[count(layout)] != '.') return false;
  for (char c : text.substr(count(layout) + 1))
    if (c < '0' || c > '9') return false;
  return true;
}

bool gameForm(const FlagLayout& layout, std::string_view text) {
  const std::size_t n = count(layout);
  // The length alone limits the choice to one or two digits: 20 or 21 characters for hats, 6 or 7
  // for characters.
  if (text.size() < n + 2 || text.size() > n + 3 || text.size() > kMaxText || text[n] != '.')
    return false;
  for (char c : text.substr(0, n))
    if (c != '0' && c != '1') return false;
  for (char c : text.substr(n + 1))
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace vortiga::flag_strings
