#include "persistence/icloud.h"

#include <iterator>

#include "persistence/flag_strings.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/services/json_record.h"
#include "platform/services/log.h"
#include "platform/services/preferences.h"
#include "platform/services/secure_store.h"

namespace vortiga {

namespace {
constexpr const char* kMembers[] = {"score", "hats", "characters", "faststartcount", "keyscount"};
}  // namespace

std::string UserData::toJson() const {
  return writeJsonRecord({{"score", score},
                          {"hats", hats},
                          {"characters", characters},
                          {"faststartcount", faststartcount},
                          {"keyscount", keyscount}});
}

std::optional<UserData> UserData::fromJson(std::string_view text, std::string* why) {
  const auto fail = [&](std::string reason) -> std::optional<UserData> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text.empty()) return fail("");
  auto record = readJsonRecord(text);
  if (!record) return fail("it is not a JSON object");
  UserData data;
  std::string* targets[] = {&data.score, &data.hats, &data.characters, &data.faststartcount,
                            &data.keyscount};
  bool seen[std::size(kMembers)] = {};
  for (auto& [name, value] : *record)
    for (std::size_t i = 0; i < std::size(kMembers); ++i)
      if (name == kMembers[i]) {
        *targets[i] = value;
        seen[i] = true;
      }
  for (std::size_t i = 0; i < std::size(kMembers); ++i)
    if (!seen[i])
      return fail(std::string("the member \"") + kMembers[i] + "\" is missing or not a text");
  for (const std::string* count : {&data.score, &data.faststartcount, &data.keyscount}) {
    const auto n = SPlayerPrefs::parseInt(*count);
    if (!n) return fail("a count is not a decimal integer");
    if (*n < 0) return fail("a count is negative");
  }
  // Only flag strings of the game's form go back: anything else (a text too
  // long, flags that are not 0 or 1) refuses the record whole.
  if (!flag_strings::gameForm(kHatFlags, data.hats) ||
      !flag_strings::gameForm(kCharacterFlags, data.characters))
    return fail("a flag string is not of the game's form");
  return data;
}

void iCloud::Save() {
  Preferences& prefs = scene().prefs();
  UserData data;
  // An entry that is present but cannot be read counts as its default, as for
  // every other reader of the flag strings.
  data.hats = flag_strings::read(kHatFlags);
  data.characters = flag_strings::read(kCharacterFlags);
  data.faststartcount = std::to_string(prefs.getInt(stored_keys::fastStartCount));
  data.keyscount = std::to_string(prefs.getInt(stored_keys::keysCount));
  data.score = std::to_string(prefs.getInt(stored_keys::score));
  scene().secureStore().set(stored_keys::backupRecord, data.toJson());
}

void iCloud::PopulateElementsFromCloud() {
  std::string why;
  auto data = UserData::fromJson(scene().secureStore().get(stored_keys::backupRecord), &why);
  if (!data) {
    // Nothing is written from a damaged record, not even the parts that read well.
    if (!why.empty()) scene().log().info("backup record not restored: " + why);
    return;
  }
  Preferences& prefs = scene().prefs();
  // The five entries go back together or not at all.
  Preferences::Transaction t(prefs);
  flag_strings::write(kHatFlags, data->hats);
  flag_strings::write(kCharacterFlags, data->characters);
  prefs.setInt(stored_keys::fastStartCount, *SPlayerPrefs::parseInt(data->faststartcount));
  prefs.setInt(stored_keys::keysCount, *SPlayerPrefs::parseInt(data->keyscount));
  prefs.setInt(stored_keys::score, *SPlayerPrefs::parseInt(data->score));
  if (!t.commit()) {
    scene().log().info("backup record not restored: the store could not keep it");
    return;
  }
  scene().engine().loadScene(1);
}

}  // namespace vortiga
