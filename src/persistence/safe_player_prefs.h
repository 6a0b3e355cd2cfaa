#pragma once
// A guard over a named group of plain integer entries: one MD5 checksum over
// their names and values, kept in the entry "CHECKSUM" + key, tells later
// whether any of them was changed, added or removed outside the game.
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/crypto.h"

namespace vortiga {

class Preferences;
class Log;

class SafePlayerPrefs {
 public:
  // Covers the entries of the store that SPlayerPrefs is configured with.
  SafePlayerPrefs(std::string key, std::vector<std::string> properties);
  // Covers the entries of `prefs`; the checksum line of Save() goes to `log` if given.
  SafePlayerPrefs(Preferences& prefs, Log* log, std::string key,
                  std::vector<std::string> properties);

  std::string GenerateChecksum() const;
  static std::string GetMd5Hash(crypto::Md5& md5Hash, std::string_view input);
  // Stores the checksum of the current values and flushes the store.
  void Save();
  // True when the checksum entry is missing or differs from the current values.
  bool HasBeenEdited() const;
  bool HasBeenEdited3() const;

  // The group's key: appended to the checksummed text and naming the checksum entry.
  std::string key;
  // The names of the covered entries, in the order given.
  std::vector<std::string> properties;

 private:
  Preferences* store() const;
  std::string checksumEntry() const;

  Preferences* prefs_ = nullptr;
  Log* log_ = nullptr;
};

}  // namespace vortiga
