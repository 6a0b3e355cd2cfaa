// The state dump shows every field the game's description names for a
// behaviour, or the list below says why that one is left out. Every behaviour
// the three scenes and the play field's templates build is checked against its
// table (VORTIGA_FIELDS), so a field dropped from a table, or a behaviour with
// no entry here, fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "economy/time.h"
#include "presentation/fps.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// A field left out of the dump on purpose, with its reason. The test refuses an empty reason, so a
// name cannot be parked here without one.
struct Omitted {
  std::string_view name;
  std::string_view why;
};

// What is expected of one behaviour's table. A field belongs in just one of the two lists: dumped
// names must be in the table and omitted names must be absent from it, so a name put in both fails
// one check or the other.
struct Named {
  // Must equal what the behaviour's typeName() returns, letter case included: "score", "level" and
  // "exp" are written small, "Coins" is not.
  std::string_view type;
  std::vector<std::string_view> dumped;  // named by the description and in the dump
  std::vector<Omitted> omitted;          // named by the description, deliberately not dumped
};

// Why a named field is not in the dump.
constexpr std::string_view kSound =
    "a sound player: it plays effects, it holds no state of the game";
constexpr std::string_view kPeer =
    "an authored reference to another behaviour, which the dump shows on its own object";
// Used for textObject in LocalizedScoreAndLevel and LocalizedTextWithParam. The reasons hold for a
// type and not for a field's name: Achievements has a textObject too, and there it is listed as
// dumped.
constexpr std::string_view kOwnLabel =
    "the label on the object itself, which the dump shows as its text";
// For maxSpeed and defaultSpeed of the falling hazards and Friend, and for MAX_COUNT_DEATH. It is
// no rule for all limits: maxValue of score, Coins and Purchaser is listed as dumped.
constexpr std::string_view kConstant = "a constant of the class, the same in every dump";
constexpr std::string_view kAnimation =
    "an authored animation or position holder of an object that the dump shows itself";
constexpr std::string_view kAuthoredPictures =
    "authored pictures of the panel, the same in every dump; which one is on shows in its object";

// The expected tables, built once at the first call and returned by reference. The string views
// point to literals and the list is static, so views taken from it stay valid for the whole test.
// An entry with two empty lists, such as startlogo, still does work: it says that the behaviour
// must be built and that no field of it is expected.
const std::vector<Named>& named() {
  static const std::vector<Named> list = {
      // The run flow, the score, experience and levels.
      {"EventManager",
       {"AgainButton", "ExitButton", "KeyButton", "levelScript"},
       {{"speedEnemy", "class-wide: the dump shows it once, among its globals"},
        {"isFirstRun", "class-wide: the dump shows it once, among its globals"}}},
      {"score", {"count", "bestscore", "bonusScore", "isPaused", "maxValue", "Text"}, {}},
      {"PauseMenu", {"scoreScript"}, {}},
      {"exp",
       {"expCount", "addCountExp", "is100lvl", "lvl"},
       {{"image", "the experience bar's picture: its fill follows expCount"},
        {"levelUpCloud", kAnimation},
        {"lvlScript", kPeer},
        {"coinsScript", kPeer}}},
      {"level", {"lvl", "Text"}, {{"expScript", kPeer}}},
      {"Achievements", {"text", "background", "textObject", "lvl"}, {{"levelScript", kPeer}}},
      {"startlogo", {}, {}},
      {"StartMenu", {}, {}},
      {"ButtonNextLevel", {}, {}},
      // The cloud and what it wears.
      {"ControllerCharacter",
       {"speed", "state", "controllerType", "positionX", "hp", "isImmunity", "isImmunityCool",
        "ice", "speedTouch", "pos", "isControl"},
       {{"progress", kPeer},
        {"audioManager", kPeer},
        {"anim", "the cloud's own animation, on the object the dump shows"},
        {"iceAnim", kAnimation},
        {"icePosition", kAnimation},
        {"sliderboss", kPeer}}},
      {"CharacterSelectInGame", {"characters", "buttonSkills", "avaliableCharacters"}, {}},
      {"HatSpawn",
       {"hats", "avaliableHats"},
       {{"positionOfCharacter",
         "the character's position holder; the character's object shows "
         "where it stands"}}},
      // Hazards, spawners and the boss.
      {"RainEnemy",
       {"speed", "y", "isMoveY"},
       {{"maxSpeed", kConstant}, {"defaultSpeed", kConstant}}},
      {"SnowEnemy",
       {"speed", "y", "isMoveY"},
       {{"maxSpeed", kConstant}, {"defaultSpeed", kConstant}}},
      {"ToxicEnemy",
       {"speed", "y", "isMoveY"},
       {{"maxSpeed", kConstant}, {"defaultSpeed", kConstant}}},
      {"Friend", {"speed", "y", "isMoveY"}, {{"maxSpeed", kConstant}, {"defaultSpeed", kConstant}}},
      {"Lighting", {"speed", "angle"}, {}},
      {"LightingFriendly", {"speed"}, {}},
      {"ShieldEnemy", {}, {}},
      {"Border", {}, {}},
      {"SpawnManager",
       {"mobTemplates", "spawnPoints", "amountOfEnemiesToSpawn", "yieldTimeMin", "yieldTimeMax",
        "previousPosition", "obj", "pos", "lighting", "isAvaliable", "nullQ"},
       {}},
      {"SpawnItemsManager",
       {"mobTemplates", "spawnPoints", "amountOfEnemiesToSpawn", "yieldTimeMin", "yieldTimeMax",
        "isAvailable", "obj", "pos"},
       {}},
      {"BossControl",
       {"bossEnemy", "sliderBoss", "hand", "shieldBoss", "shieldBossPosition", "isAvaliable",
        "isAvaiableShield", "lighting", "spawnPoints", "amountOfEnemiesToSpawn", "yieldTimeMin",
        "yieldTimeMax", "pos", "quaternion0", "quaternion1", "shieldBossRoutine",
        "bossLeaveRoutine", "shake"},
       {{"bossScript", kPeer},
        {"sliderScript", kPeer},
        {"audioManager", kPeer},
        {"shield", kAnimation},
        {"spawnManager", kPeer},
        {"quaternion", "shown as its two rotations, quaternion0 and quaternion1"},
        {"cameraAnimator", "shown as its flag, shake"}}},
      {"BossEnemy", {"anim", "active"}, {}},
      {"BossHpSlider", {"slider", "health"}, {{"bossControl", kPeer}}},
      // Skills and consumables.
      {"ProgressBar", {"image", "fillAmount", "isLock", "isReady"}, {}},
      {"UsualSkill", {"lightingFriend", "progress", "positionOfUsual"}, {}},
      {"CoolSkill",
       {"progress", "anim", "shield", "isActive", "audioManager"},
       {{"shieldPosition", "the shield's position holder; the shield's object shows where it is"}}},
      {"EvilSkill",
       {"progress", "anim", "speed", "isActive", "audioManager"},
       {{"speedPosition", "the effect's position holder; its object shows where it is"},
        {"speedCharacterPosition", "the character's position holder; the character shows it"}}},
      {"BeardSkill",
       {"progress", "usuals", "isAvaliable", "lighting", "spawnPoints", "amountOfEnemiesToSpawn",
        "yieldTimeMin", "yieldTimeMax"},
       {}},
      {"skillFastStart", {"countOfItems", "image", "label"}, {}},
      {"Key",
       {"countOfItems", "btn"},
       {{"text", "the count's label, which the dump shows as its text"}}},
      // The economy.
      {"Coins", {"coins", "Text", "maxValue"}, {}},
      {"Purchaser",
       {"coins", "Text", "maxValue", "characters", "hats"},
       {{"itemsGameobject", kAuthoredPictures},
        {"color", "the authored colour of an owned item, the same in every dump"},
        {"skillFastStartComponent", kPeer},
        {"keyComponent", kPeer}}},
      {"CharacterPanel",
       {"stateCharacter", "stateHat", "avaliableHats", "avaliableCharacters", "lvl"},
       {{"characterImages", kAuthoredPictures},
        {"hatImages", kAuthoredPictures},
        {"closedText", kAuthoredPictures},
        {"closedTextCharacter", kAuthoredPictures}}},
      {"roulette",
       {"arrowScript", "isRoll", "isBorder", "isAvaliable", "colorButton", "c", "cAlpha", "speed",
        "textRoulette", "time"},
       {{"_cachedPlacement", "the wheel's own position holder; the dump shows its turn as angle"}}},
      {"arrow", {"text", "nameObject", "coins"}, {}},
      {"time",
       {"counterText", "savedTime", "serverTime"},
       {{"NtpServers", "a setting shared by every instance, not state of one"}}},
      {"timeBeta", {"counterText", "savedTime", "serverTime", "savedserverTime"}, {}},
      // Presentation and settings.
      {"SettingsPanel",
       {"stateSettingsControl", "settingsImagesControl", "stateLanguage", "languagesImages"},
       {{"sliderSound", "a slider: the volume it sets is in the stored values"},
        {"sliderMusic", "a slider: the volume it sets is in the stored values"},
        {"musicAudio", kSound}}},
      {"AudioManager",
       {"countOfRepeats"},
       {{"takeItemSound", kSound},
        {"levelUpSound", kSound},
        {"bossSound", kSound},
        {"deathSound", kSound},
        {"hitSound", kSound},
        {"shieldsound", kSound},
        {"speedsound", kSound},
        {"musicFiles",
         "the authored tracks, the same in every dump; the one playing shows as music"},
        {"musicSound", "the music player: the dump shows the track it plays, as music"}}},
      {"BackgroundChange",
       {"backgrounds", "isAgain", "isChange", "c", "isNull"},
       {{"imageShadow", "the shadow's picture: its colour is c"}}},
      {"ChangeBackground",
       {},
       {{"bottom_azure", "an authored colour; the dump shows the colours set, as _Color"},
        {"top_azure", "an authored colour; the dump shows the colours set, as _Color2"},
        {"bottom_red", "an authored colour; the dump shows the colours set, as _Color"},
        {"top_red", "an authored colour; the dump shows the colours set, as _Color2"},
        {"bottom_blue", "an authored colour; the dump shows the colours set, as _Color"},
        {"top_blue", "an authored colour; the dump shows the colours set, as _Color2"},
        {"sRender", "the picture whose colours the dump shows, as _Color and _Color2"}}},
      {"AchievementsPanel",
       {"lvl", "bestscore"},
       {{"achivement5lvl", kAuthoredPictures},
        {"achivement25lvl", kAuthoredPictures},
        {"achivement50lvl", kAuthoredPictures},
        {"achivement100lvl", kAuthoredPictures},
        {"achivement10000score", kAuthoredPictures},
        {"achivement100000score", kAuthoredPictures},
        {"textScoreAndLevel", "a caption label, which the dump shows as its text"}}},
      {"SocialPanel", {"lvl", "bestscore"}, {}},
      {"TutorialHelper", {"characterHandHelper"}, {}},
      {"LocalizedScoreAndLevel",
       {"localizedKeyScore", "localizedKeyLevel", "score", "lvl"},
       {{"achievementsPanelScript", kPeer}, {"textObject", kOwnLabel}}},
      {"LocalizedTextWithParam", {"localizedKey", "textParam"}, {{"textObject", kOwnLabel}}},
      {"LocalizedText", {"key"}, {}},
      {"fps", {"deltaTime"}, {}},
      // Advertising.
      {"admob", {}, {{"interstitial", "a handle of the ads service, shown as interstitialLoaded"}}},
      {"admobInGame",
       {"countDeath"},
       {{"interstitial", "a handle of the ads service, shown as interstitialLoaded"},
        {"MAX_COUNT_DEATH", kConstant}}},
      {"AdmobRewarded",
       {"rouletteScript", "timeScript"},
       {{"rewardedAd", "a handle of the ads service, shown as rewardedLoaded"}}},
      {"iCloud", {}, {}},
  };
  return list;
}

// The game's own behaviours that the description does not name: their dump is
// theirs to choose.
const std::set<std::string_view> kGameOwn = {
    "BossBeaten",      "CameraShake",  "CoinFlight",    "DeathScreen",
    "FastStartView",   "GalleryGuide", "HealthView",    "Impact",
    "LocalizedFormat", "MenuPanel",    "MenuPlayer",    "Name",
    "PlayControls",    "RunSummary",   "SettingsGuide", "ShopGuide",
    "SkillButtonView", "WheelPrize",   "debug"};

// The names in each behaviour's table, for every behaviour that the scenes and
// the play field's templates build.
std::map<std::string, std::set<std::string, std::less<>>> tablesBuilt() {
  // Keyed by type name. The inner sets compare with std::less<>, which lets the test look up a
  // string_view without making a string; the outer map does not, so its lookups need a
  // std::string.
  std::map<std::string, std::set<std::string, std::less<>>> tables;
  auto add = [&](const Behaviour& b) {
    // Taking the entry with [] makes it even for a behaviour whose table is empty. The test can
    // then tell a type that was built and dumps nothing from one that was never built. Several
    // instances of a type share the entry, and their names are merged.
    auto& names = tables[b.typeName()];
    // The set makes its own string from each name, so the result does not depend on the behaviour,
    // which is gone once its harness or temporary is.
    for (const Field& f : b.fieldTable()) names.emplace(f.name);
  };
  // Goes through every behaviour of every object the scene lists, so an object that carries
  // several adds to several entries.
  auto collect = [&](Scene& s) {
    for (GameObject* o : s.objects())
      for (const auto& b : o->behaviours()) add(*b);
  };
  // Each scene gets a harness of its own, so nothing carries over from one to the next; the names
  // gather in tables, which outlives all three.
  for (int scene : {0, 1, 2}) {
    test::Harness h;
    h.start(scene);
    h.step();
    // Only the play field has its templates spawned, each once and straight away, so that the
    // behaviours they carry are checked without waiting for a spawner to choose them.
    if (scene == 2)
      for (const Prefab& p : h.scene().prefabs()) h.scene().spawn(&p, {}, Quat{});
    h.step();
    // Has to come before the turn ends, as the scene and its behaviours go with the harness.
    collect(h.scene());
  }
  // What no scene builds: the overlay shown on a setting, and the variant kept
  // though nothing uses it. Their tables need no object.
  add(fps{});
  // A temporary is enough here, because add asks it only for its type name and its table and keeps
  // copies. A new behaviour that no scene or template builds needs a line like this, or its entry
  // in named() fails as never built.
  add(timeBeta{});
  return tables;
}

// Checks both ways: first from the list to the tables, that each entry is built and its fields are
// dumped or left out as it says, then from the tables to the list, that each type built is known.
// A field that a table has but neither list names is not reported, so adding one to a dump needs
// no change here.
TEST(FieldTables, EveryNamedFieldIsDumpedOrSaysWhyNot) {
  const auto tables = tablesBuilt();
  // The types that have an entry, gathered on the way through the list for the second loop to look
  // up.
  std::set<std::string_view> listed;
  for (const Named& n : named()) {
    listed.insert(n.type);
    // Adds the type's name to each failure below, whose own messages name only the field.
    SCOPED_TRACE(std::string(n.type));
    const auto it = tables.find(std::string(n.type));
    if (it == tables.end()) {
      // Reported without ending the test, so the other entries are still checked. The continue is
      // needed: with nothing found, it is the map's end and must not be read through.
      ADD_FAILURE() << "no scene builds it: make it in tablesBuilt, or drop its entry";
      continue;
    }
    // For exp this looks for expCount, addCountExp, is100lvl and lvl; if its table lost expCount,
    // that one line would fail and the other three would still be tried.
    for (std::string_view f : n.dumped)
      EXPECT_TRUE(it->second.contains(f)) << f << " is not dumped";
    for (const Omitted& f : n.omitted) {
      // Keeps the reasons true to the dump: if lvlScript were added to the table of exp, its
      // reason for being left out would no longer hold, and the entry has to change along with the
      // table.
      EXPECT_FALSE(it->second.contains(f.name))
          << f.name << " is dumped now: move it to the dumped ones";
      EXPECT_FALSE(f.why.empty()) << f.name;
    }
  }
  // The other direction, which catches a new behaviour that nobody listed. A type in kGameOwn
  // passes by its name alone, with none of its fields checked, so a behaviour that the description
  // does name belongs in named() instead.
  for (const auto& [type, names] : tables)
    EXPECT_TRUE(listed.contains(type) || kGameOwn.contains(type))
        << type << " has no entry here: list the fields its description names";
}

}  // namespace
}  // namespace vortiga
