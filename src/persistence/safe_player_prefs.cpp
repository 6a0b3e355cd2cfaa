/*
 * Detects changes to a group of integer entries by comparing a stored MD5 checksum with one
 * computed afresh. Call Save() after each intended change to a covered entry, or HasBeenEdited()
 * will report that change too.
 */
#include "persistence/safe_player_prefs.h"

#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/log.h"
#include "platform/services/preferences.h"

namespace vortiga {

SafePlayerPrefs::SafePlayerPrefs(std::string key, std::vector<std::string> properties)
    : key(std::move(key)), properties(std::move(properties)) {}

SafePlayerPrefs::SafePlayerPrefs(Preferences& prefs, Log* log, std::string key,
                                 std::vector<std::string> properties)
    : key(std::move(key)), properties(std::move(properties)), prefs_(&prefs), log_(log) {}

Preferences* SafePlayerPrefs::store() const {
  // Looked up on every call, so a guard built without its own store follows whichever Scope is
  // installed at that moment.
  return prefs_ ? prefs_ : SPlayerPrefs::store();
}

std::string SafePlayerPrefs::checksumEntry() const {
  return std::string(stored_keys::checksumPrefix) + key;
}

std::string SafePlayerPrefs::GetMd5Hash(crypto::Md5& md5Hash, std::string_view input) {
  md5Hash.update(input);
  return md5Hash.digestHex();
}

std::string SafePlayerPrefs::GenerateChecksum() const {
  std::string text;
  Preferences* prefs = store();
  for (const std::string& name : properties) {
    text += name;
    text += ':';
    // A missing entry adds only its name and colon, which keeps it distinct from a stored 0. With
    // a = 5, b missing and key "k" the text is "a:5b:k"; reordering properties changes the
    // checksum.
    if (prefs && prefs->hasKey(name)) text += std::to_string(prefs->getInt(name));
  }
  text += key;
  crypto::Md5 md5;
  return GetMd5Hash(md5, text);
}

void SafePlayerPrefs::Save() {
  Preferences* prefs = store();
  if (!prefs) return;
  const std::string checksum = GenerateChecksum();
  if (Log* log = log_ ? log_ : SPlayerPrefs::log()) log->info("checksum saved: " + checksum);
  prefs->setString(checksumEntry(), checksum);
  prefs->save();
}

bool SafePlayerPrefs::HasBeenEdited() const {
  Preferences* prefs = store();
  // No store or no checksum counts as edited, so a group never saved reports true.
  if (!prefs || !prefs->hasKey(checksumEntry())) return true;
  return prefs->getString(checksumEntry()) != GenerateChecksum();
}

bool SafePlayerPrefs::HasBeenEdited3() const {
  return HasBeenEdited();
}

}  // namespace vortiga
