// libFuzzer target over everything that reads stored or restored data: the
// protected entry decoder and the typed reads on it, Base64, UTF-8/UTF-16,
// the flag strings, the backup record's JSON, and the readers of the play
// field, the shop and the gallery over any stored text. The first byte picks
// the path; the rest is the input. Besides not crashing, each path checks a
// property: whatever decodes re-encodes to the same text, and whatever a
// writer produces stays readable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <optional>

#include "core/exp.h"
#include "core/level.h"
#include "economy/character_panel.h"
#include "economy/purchaser.h"
#include "persistence/flag_strings.h"
#include "persistence/icloud.h"
#include "persistence/safe.h"
#include "platform/services/crypto.h"
#include "platform/services/json_record.h"
#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "player/character_select_in_game.h"
#include "player/hat_spawn.h"
#include "platform/engine/engine.h"
#include "skills/key.h"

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

// The readers that take stored text into the game: the character and the hat
// on the field, the level and the bar, the gallery and the shop. The input is
// "hats\ncharacters\ncoins\nlvl\nexpCount" (any part may be anything). They
// must not read out of range, and what they show and write stays in range.
void readers(Setup& s, std::string_view input) {
  std::string parts[5];
  for (std::size_t i = 0, at = 0; i < 5 && at <= input.size(); ++i) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    parts[i] = std::string(input.substr(at, end - at));
    at = end + 1;
  }
  s.prefs.deleteAll();
  SPlayerPrefs::SetString("hats", parts[0]);
  SPlayerPrefs::SetString("characters", parts[1]);
  SPlayerPrefs::SetString("coins", parts[2]);
  s.prefs.setInt("lvl", SPlayerPrefs::parseInt(parts[3]).value_or(0));
  s.prefs.setFloat("expCount", SPlayerPrefs::parseFloat(parts[4]).value_or(0));

  SceneRegistry scenes;
  scenes.add(0, "Readers", [](Scene& scene) {
    GameObject& cloud = scene.createObject("Cloud");
    auto& chooser = scene.createObject("Select").addBehaviour<CharacterSelectInGame>();
    for (int i = 0; i < 4; ++i) {
      chooser.characters.emplace_back(scene.createObject("Character", &cloud));
      chooser.buttonSkills.emplace_back(scene.createObject("Skill"));
    }
    GameObject& anchor = scene.createObject("Anchor", &cloud);
    auto& hats = scene.createObject("Hats").addBehaviour<HatSpawn>();
    hats.positionOfCharacter = &anchor.transform();
    for (int k = 1; k <= 17; ++k) hats.hats.push_back(scene.addPrefab("Hat", [](GameObject&) {}));
    auto& lvl = scene.createObject("Level").addBehaviour<level>();
    auto& bar = scene.createObject("Exp").addBehaviour<vortiga::exp>();
    bar.lvlScript = lvl;
    lvl.expScript = bar;

    GameObject& gallery = scene.createObject("Gallery");
    auto& panel = gallery.addBehaviour<CharacterPanel>();
    for (int i = 0; i < 4; ++i) panel.characterImages.emplace_back(scene.createObject("C"));
    for (int i = 0; i < 18; ++i) panel.hatImages.emplace_back(scene.createObject("H"));
    GameObject& shopObject = scene.createObject("Shop");
    auto& shop = shopObject.addBehaviour<Purchaser>();
    for (int i = 0; i < 16; ++i) {
      GameObject& card = scene.createObject("Card");
      card.addImage();
      shop.itemsGameobject.emplace_back(card);
    }
    shop.keyComponent = scene.createObject("Keys").addBehaviour<Key>();
    gallery.setActive(false);
    shopObject.setActive(false);
  });
  Services services;
  services.prefs = &s.prefs;
  services.random = &s.random;
  services.settings = &s.settings;
  services.log = &s.log;
  Engine engine(services, scenes);
  engine.start(0);
  engine.frame(1.0f / 60);
  Scene& scene = *engine.scene();

  int shown = 0;
  for (GameObject* o : scene.objects())
    if (o->name() == "Character") shown += o->activeInHierarchy();
  require(shown == 1);
  require(scene.find("Anchor")->transform().children().size() <= 1);
  const level& lvl = *scene.findBehaviour<level>();
  const vortiga::exp& bar = *scene.findBehaviour<vortiga::exp>();
  require(lvl.lvl >= 1 && lvl.lvl <= 100);
  require(bar.expCount >= 0 && bar.expCount < 1);
  require(bar.addCountExp > 0 && bar.addCountExp <= 0.5f);

  scene.find("Gallery")->setActive(true);
  engine.frame(1.0f / 60);
  CharacterPanel& panel = *scene.findBehaviour<CharacterPanel>();
  require(panel.stateHat >= 0 && panel.stateHat < 18);
  require(panel.stateCharacter >= 0 && panel.stateCharacter < 4);
  panel.LeftHat();
  panel.Right();
  panel.Save();
  require(panel.stateHat >= 0 && panel.stateHat < 18);
  require(flag_strings::read(kHatFlags).size() >= 20 || flag_strings::read(kHatFlags) == parts[0]);
  require(flag_strings::read(kCharacterFlags).size() >= 6 || flag_strings::read(kCharacterFlags) == parts[1]);
  scene.find("Gallery")->setActive(false);

  scene.find("Shop")->setActive(true);
  Purchaser& shop = *scene.findBehaviour<Purchaser>();
  const int before = SPlayerPrefs::GetInt("coins");
  shop.BuyRedKolpak();
  const int after = SPlayerPrefs::GetInt("coins");
  require(after == before || (after == before - 50 &&
                              flag_strings::owned(SPlayerPrefs::GetString("hats"), 7)));
  shop.BuyCharacter();
  shop.BuyLifeKey();
  shop.AddCoins(2);
  // Purchases only take coins away, and an addition never passes the limit.
  require(SPlayerPrefs::GetInt("coins") <= std::max(before, 1000000000));
  require(SPlayerPrefs::GetInt("coins") >= std::min(before, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] == 'F') {
    readers(setup, input);
    return 0;
  }
  // 'A' .. 'E' pick the paths ('F' the readers above), so seeds can be plain text.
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
