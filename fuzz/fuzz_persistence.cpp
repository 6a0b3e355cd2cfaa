// libFuzzer target over everything that reads stored or restored data: the
// protected entry decoder and the typed reads on it, Base64, UTF-8/UTF-16,
// the flag strings, and the backup record's JSON. The first byte picks the
// path; the rest is the input. Besides not crashing, each path checks a
// property: whatever decodes re-encodes to the same text, and whatever a
// writer produces stays readable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "persistence/flag_strings.h"
#include "persistence/icloud.h"
#include "persistence/safe.h"
#include "platform/services/crypto.h"
#include "platform/services/json_record.h"
#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"

namespace {

using namespace vortiga;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Setup {
  Setup() {
    settings.setUseEnvironment(false);
    log.setQuiet(true);
    store.emplace(prefs, random, settings, "fuzz-device", log);
  }
  MemoryPreferences prefs;
  Random random;
  Settings settings;
  Log log;
  std::optional<SPlayerPrefs::Scope> store;
};

void storedValue(Setup& s, std::string_view input) {
  if (auto text = SPlayerPrefs::decrypt(input)) {
    // Strict Base64, exact padding and exact UTF-16: only one stored form per text.
    require(SPlayerPrefs::encrypt(*text) == std::string(input));
  }
  s.prefs.setString(SPlayerPrefs::md5("coins"), input);
  const int i = SPlayerPrefs::GetInt("coins", 17);
  (void)SPlayerPrefs::GetFloat("coins", 0.5f);
  const std::string t = SPlayerPrefs::GetString("coins", "d");
  if (auto parsed = SPlayerPrefs::parseInt(t)) require(i == *parsed);
}

void cipherBytes(std::string_view input) {
  const crypto::Bytes bytes(input.begin(), input.end());
  const std::string stored = crypto::base64Encode(bytes);
  require(crypto::base64Decode(stored) == bytes);
  if (auto text = SPlayerPrefs::decrypt(stored)) require(SPlayerPrefs::encrypt(*text) == stored);
  if (auto decoded = crypto::base64Decode(input)) require(crypto::base64Encode(*decoded) == input);
}

void unicode(std::string_view input) {
  if (auto units = crypto::utf8ToUtf16(input))
    require(crypto::utf16ToUtf8(*units) == std::string(input));
  const crypto::Bytes bytes(input.begin(), input.end());
  if (auto units = crypto::fromUtf16le(bytes))
    if (auto utf8 = crypto::utf16ToUtf8(*units)) require(crypto::utf8ToUtf16(*utf8) == *units);
}

void flagStrings(std::string_view input) {
  for (const FlagLayout* layout : {&kHatFlags, &kCharacterFlags}) {
    const auto count = static_cast<std::size_t>(layout->flagCount);
    (void)flag_strings::chosen(*layout, input);
    for (int index = -1; index <= layout->flagCount + 2; ++index) {
      (void)flag_strings::owned(input, index);
      const std::string bought = flag_strings::withOwned(*layout, input, index);
      require(bought.size() >= count + 2);
      if (index >= 0 && index < layout->flagCount) require(flag_strings::owned(bought, index));
      const std::string chose = flag_strings::withChoice(*layout, bought, index);
      if (flag_strings::owned(bought, index) && index < layout->flagCount)
        require(flag_strings::chosen(*layout, chose) == index);
    }
    for (int level : {0, 24, 25, 49, 50, 99, 100}) {
      const std::string refreshed = flag_strings::refresh(*layout, input, level);
      require(refreshed.size() >= count + 2);
      require(flag_strings::owned(refreshed, 0));
      require(flag_strings::owned(refreshed, 1) == (level >= (layout == &kHatFlags ? 50 : 25)));
      require(flag_strings::refresh(*layout, refreshed, level) == refreshed);
    }
  }
}

void backup(std::string_view input) {
  if (auto record = readJsonRecord(input))
    require(readJsonRecord(writeJsonRecord(*record)) == record);
  auto data = UserData::fromJson(input);
  if (!data) return;
  // Everything a restore would write is writable and reads back.
  for (const std::string* count : {&data->score, &data->faststartcount, &data->keyscount})
    require(SPlayerPrefs::parseInt(*count).has_value());
  require(SPlayerPrefs::encrypt(data->hats).has_value());
  require(SPlayerPrefs::encrypt(data->characters).has_value());
  auto again = UserData::fromJson(data->toJson());
  require(again && again->hats == data->hats && again->characters == data->characters &&
          again->score == data->score && again->faststartcount == data->faststartcount &&
          again->keyscount == data->keyscount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  // 'A' .. 'E' pick the paths, so seeds can be plain text.
  switch (data[0] % 5) {
    case 0:
      storedValue(setup, input);
      break;
    case 1:
      cipherBytes(input);
      break;
    case 2:
      flagStrings(input);
      break;
    case 3:
      backup(input);
      break;
    default:
      unicode(input);
      break;
  }
  return 0;
}
