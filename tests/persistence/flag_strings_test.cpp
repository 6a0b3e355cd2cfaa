// The flag strings "hats" and "characters", the table of stored keys, and the
// checksum guard over plain entries.
#include "persistence/flag_strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "persistence/safe.h"
#include "persistence/safe_player_prefs.h"
#include "persistence/stored_keys.h"
#include "platform/services/crypto.h"
#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "support/files.h"

namespace vortiga {
namespace {

using namespace flag_strings;

// The choice is the number after the ".", and it counts only when the flags have the layout's full
// length and nothing but digits follows. Range is not checked here: "1000.7" yields 7 although a
// character text has four flags, so a caller must check the number before using it as an index.
TEST(FlagStrings, ReadersTakeTheChosenItemAndNeverReadPastTheEnd) {
  const struct {
    const FlagLayout& layout;
    std::string text;
    // Empty means the text holds no usable choice. It must stay distinct from 0, which is the
    // valid choice of the first item.
    std::optional<int> chosen;
  } cases[] = {
      {kHatFlags, "100000000000000000.0", 0},
      {kHatFlags, "100000000000010000.12", 12},
      {kHatFlags, "100000000000000000.", std::nullopt},  // nothing after the "."
      {kHatFlags, "100000000000000000.x", std::nullopt},
      {kHatFlags, "100000000000000000.1 ", std::nullopt},
      {kHatFlags, "1000.0", std::nullopt},  // far too short
      {kHatFlags, "", std::nullopt},
      {kCharacterFlags, "1000.0", 0},
      {kCharacterFlags, "1100.1", 1},
      {kCharacterFlags, "1000.7", 7},  // a number out of range is the reader's to refuse
      {kCharacterFlags, "1000.", std::nullopt},
      {kCharacterFlags, "10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(chosen(c.layout, c.text), c.chosen) << c.text;

  // No layout is passed, so the text's own length is the only upper bound. A negative index has to
  // be refused before it is used to reach a character.
  EXPECT_TRUE(owned("1000.0", 0));
  EXPECT_FALSE(owned("1000.0", 1));
  EXPECT_FALSE(owned("1x00.0", 1));  // any other character: not owned
  EXPECT_FALSE(owned("10", 3));      // past the end: not owned
  EXPECT_FALSE(owned("10", -1));
}

// A refresh recomputes the level's flags in both directions, forces flag 0 to "1" and carries the
// other flags over. For hats, flag 1 needs level 50 and flag 2 level 100. "1111" at level 60
// therefore keeps flags 0 and 1, loses flag 2, keeps flag 3 as bought, and is filled up with "0"
// to eighteen flags.
TEST(FlagStrings, GalleryRefreshFollowsTheLevelAndKeepsBoughtItems) {
  const std::string hats = "100000000000000000.0";
  const struct {
    const char* text;
    int level;
    const char* expected;
  } hatCases[] = {
      {"100000000000000000.0", 49, "100000000000000000.0"},
      {"100000000000000000.0", 50, "110000000000000000.0"},
      {"100000000000000000.0", 100, "111000000000000000.0"},
      {"111000000000000000.0", 10, "100000000000000000.0"},   // a restored backup loses them again
      {"000001000000000001.12", 0, "100001000000000001.12"},  // bought ones and the rest kept
      {"10000x000000000000.0", 0, "100000000000000000.0"},    // a damaged flag becomes "0"
      {"1111", 60, "110100000000000000.0"},                   // short: completed, item 0 chosen
  };
  for (const auto& c : hatCases) EXPECT_EQ(refreshHats(c.text, c.level), c.expected) << c.text;

  // For characters, flag 1 needs level 25 and flag 2 level 50, while flag 3 is carried over. Just
  // one character of the choice survives, so "1000.12" ends in ".1", whereas a hat choice keeps
  // both digits. The choice is not checked against the flags: "0x01.2" at level 0 becomes
  // "1001.2", with item 2 still chosen but not owned.
  const struct {
    const char* text;
    int level;
    const char* expected;
  } characterCases[] = {
      {"1000.0", 24, "1000.0"}, {"1000.0", 25, "1100.0"}, {"1000.0", 50, "1110.0"},
      {"1111.3", 0, "1001.3"},  {"0x01.2", 0, "1001.2"},  {"1000.12", 0, "1000.1"},
      {"1", 50, "1110.0"},      {"", 0, "1000.0"},
  };
  for (const auto& c : characterCases)
    EXPECT_EQ(refreshCharacters(c.text, c.level), c.expected) << c.text;
  EXPECT_EQ(refresh(kHatFlags, hats, 100), refreshHats(hats, 100));
}

TEST(FlagStrings, ChoicesAndPurchasesChangeOnlyTheirPart) {
  // Choosing an owned hat keeps the flags and the "." and appends its number.
  EXPECT_EQ(withChoice(kHatFlags, "100000000000100000.3", 12), "100000000000100000.12");
  EXPECT_EQ(withChoice(kCharacterFlags, "1101.0", 3), "1101.3");
  // Not owned, or no such item: nothing changes.
  EXPECT_EQ(withChoice(kHatFlags, "100000000000000000.0", 12), "100000000000000000.0");
  // Index 4 is where the "." stands in a character text, so neither it nor -1 may be taken for a
  // flag.
  EXPECT_EQ(withChoice(kCharacterFlags, "1111.0", 4), "1111.0");
  EXPECT_EQ(withChoice(kCharacterFlags, "1111.0", -1), "1111.0");
  // A short text is completed before the choice is applied: "11" becomes "1100", whose flag 1 is
  // set, and then ".1" follows.
  EXPECT_EQ(withChoice(kCharacterFlags, "11", 1), "1100.1");

  // Buying hat 9 while hat 3 is chosen keeps "." and 3.
  EXPECT_EQ(withOwned(kHatFlags, "100100000000000000.3", 9), "100100000100000000.3");
  EXPECT_EQ(withOwned(kCharacterFlags, "1100.1", 3), "1101.1");
  // Completion also supplies the missing choice, so "10" gains two flags and ".0" before flag 3 is
  // set.
  EXPECT_EQ(withOwned(kCharacterFlags, "10", 3), "1001.0");
  EXPECT_EQ(withOwned(kCharacterFlags, "1100.1", 9), "1100.1");

  // Well formed means four flags, a "." and then digits up to the end. "1000.12" passes although
  // no character 12 exists.
  for (auto [text, good] : {std::pair{"1000.0", true},
                            {"1000.12", true},
                            {"1000.", false},
                            {"1000x0", false},
                            {"1000.0a", false},
                            {"100.0", false}})
    EXPECT_EQ(wellFormed(kCharacterFlags, text), good) << text;
}

TEST(FlagStrings, StoredTextsAreProtectedAndReadAsDefaultsWhenAbsentOrDamaged) {
  MemoryPreferences prefs;
  Random random;
  Settings settings;
  settings.setUseEnvironment(false);
  Log log;
  // The calls to read and write below name no store; this scope is what ties them to prefs. It is
  // declared last, so it is destroyed before the objects it was given.
  SPlayerPrefs::Scope store(prefs, random, settings, "device", log);
  EXPECT_EQ(read(kHatFlags), "100000000000000000.0");
  EXPECT_EQ(read(kCharacterFlags), "1000.0");
  write(kCharacterFlags, "1101.3");
  EXPECT_EQ(read(kCharacterFlags), "1101.3");
  // The entry is kept under the hash of its key, so the plain name stays absent. Damaging the
  // value has to go through the hashed name too, or the next read would still find the good text.
  EXPECT_FALSE(prefs.hasKey(stored_keys::characters));
  prefs.setString(SPlayerPrefs::md5(stored_keys::characters), "garbage");
  EXPECT_EQ(read(kCharacterFlags), "1000.0");
}

TEST(FlagStrings, OnlyTheGamesFormIsTakenInAndAnythingElseIsRefusedWithOneLine) {
  const struct {
    const FlagLayout& layout;
    // The two-byte character in one case brings the flags to exactly eighteen bytes (7 + 2 + 9),
    // so the length is right and the content alone gets it refused.
    std::string text;
    bool taken;
  } cases[] = {
      {kHatFlags, "100000000000000000.0", true},
      {kHatFlags, "111111111111111111.17", true},
      {kCharacterFlags, "1101.3", true},
      {kCharacterFlags, "1101.03", true},
      {kHatFlags, "100000000000000000.100", false},  // a choice of three digits
      {kHatFlags, "100000000000000000.", false},
      {kHatFlags, "100000000000000000.x", false},
      {kHatFlags, "10000x000000000000.0", false},  // a flag neither 0 nor 1
      {kHatFlags, std::string("1000000\xc3\xa9") + "000000000.0", false},
      {kHatFlags, "1000000000000000000.0", false},  // a flag too many
      {kHatFlags, "10000000000000000.0", false},
      {kHatFlags, "1000.0", false},
      {kHatFlags, "", false},
      {kCharacterFlags, "1001", false},
      {kCharacterFlags, "1001-3", false},
      {kHatFlags, std::string(100000, '1') + ".1", false},
  };
  MemoryPreferences prefs;
  Random random;
  Settings settings;
  settings.setUseEnvironment(false);
  test::Logged logged;
  std::vector<std::string>& lines = logged.lines;
  SPlayerPrefs::Scope store(prefs, random, settings, "device", logged.log);
  for (const auto& c : cases) {
    EXPECT_EQ(gameForm(c.layout, c.text), c.taken) << c.text.substr(0, 30);
    // The setter does not judge the form, so malformed texts do reach the store and the reader has
    // to refuse them.
    SPlayerPrefs::SetString(c.layout.key, c.text);
    // Cleared after the write, so that the count below covers the read alone.
    lines.clear();
    bool refused = false;
    // An accepted text comes back unchanged, even "1101.03" with its leading zero; a refused one
    // is replaced by the layout's default.
    EXPECT_EQ(read(c.layout, &refused), c.taken ? c.text : std::string(c.layout.defaultText));
    EXPECT_EQ(refused, !c.taken);
    EXPECT_EQ(lines.size(), c.taken ? 0u : 1u) << c.text.substr(0, 30);
  }
  // Longer than any flag string: not decoded at all.
  EXPECT_EQ(SPlayerPrefs::GetShortString(kHatFlags.key, kMaxText), std::nullopt);
  // The limit is inclusive: 64 characters are returned and 65 are not. Length is the sole test
  // here, since 64 ones are no valid flag string.
  SPlayerPrefs::SetString(kHatFlags.key, std::string(64, '1'));
  EXPECT_EQ(SPlayerPrefs::GetShortString(kHatFlags.key, kMaxText), std::string(64, '1'));
  SPlayerPrefs::SetString(kHatFlags.key, std::string(65, '1'));
  EXPECT_EQ(SPlayerPrefs::GetShortString(kHatFlags.key, kMaxText), std::nullopt);
}

TEST(StoredKeys, OneRowPerKeyAndOnlyTheEconomyIsProtected) {
  std::set<std::string_view> names, protectedNames;
  for (const StoredKey& k : stored_keys::all()) {
    EXPECT_TRUE(names.insert(k.key).second) << k.key;
    if (k.kind == StoredKind::protected_) protectedNames.insert(k.key);
    // Comparing addresses requires find to return the table's own row, not a copy.
    EXPECT_EQ(stored_keys::find(k.key), &k);
  }
  EXPECT_EQ(names.size(), 18u);
  EXPECT_EQ(protectedNames,
            (std::set<std::string_view>{"coins", "hats", "characters", "spinPending"}));
  // These defaults are stated both in the key table and in the flag layouts, and the two must stay
  // equal.
  EXPECT_EQ(stored_keys::find("hats")->defaultValue, kHatFlags.defaultText);
  EXPECT_EQ(stored_keys::find("characters")->defaultValue, kCharacterFlags.defaultText);
  EXPECT_EQ(stored_keys::find("expCount")->type, StoredType::decimal);
  // The guard appends its own key to "CHECKSUM", so the lookup has to map such a name to the
  // single row for the prefix. Other names match by exact case.
  EXPECT_EQ(stored_keys::find("CHECKSUMprogress")->key, "CHECKSUM");
  EXPECT_EQ(stored_keys::find("Coins"), nullptr);
}

class CountingPrefs : public MemoryPreferences {
 public:
  // Only counts the calls; the entries themselves stay in the base class's memory.
  void save() override { ++saves; }
  int saves = 0;
};

TEST(SafePlayerPrefs, NoticesEveryChangeToTheCoveredEntries) {
  CountingPrefs prefs;
  Log log;
  std::vector<std::string> lines;
  log.setSink([&](std::string_view l) { lines.emplace_back(l); });
  SafePlayerPrefs guard(prefs, &log, "progress", {"score", "lvl"});
  // Nothing has been saved yet, and a missing checksum counts as an edit.
  EXPECT_TRUE(guard.HasBeenEdited());
  EXPECT_TRUE(guard.HasBeenEdited3());

  prefs.setInt(stored_keys::score, 120);
  guard.Save();
  // "score", ":", 120, "lvl", ":" (missing) and the key, with nothing between.
  const std::string expected = crypto::md5Hex("score:120lvl:progress");
  EXPECT_EQ(prefs.getString("CHECKSUMprogress"), expected);
  EXPECT_EQ(guard.GenerateChecksum(), expected);
  EXPECT_EQ(prefs.saves, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(expected), std::string::npos);
  EXPECT_FALSE(guard.HasBeenEdited());
  EXPECT_FALSE(guard.HasBeenEdited3());

  prefs.setInt("unrelated", 5);  // not covered
  EXPECT_FALSE(guard.HasBeenEdited());

  // Each edit must alter the hashed text or remove the stored sum. Creating lvl as 0, for example,
  // turns "score:120lvl:progress" into "score:120lvl:0progress".
  const std::function<void()> edits[] = {
      [&] { prefs.setInt(stored_keys::score, 121); },
      [&] { prefs.setInt(stored_keys::lvl, 0); },  // a missing entry created, even as 0
      [&] { prefs.deleteKey(stored_keys::score); },
      [&] { prefs.setInt(stored_keys::score, -120); },
      [&] { prefs.deleteKey("CHECKSUMprogress"); },
  };
  for (const auto& edit : edits) {
    // Removes the previous edit's traces, including an lvl entry it created, so each edit starts
    // from the same saved state.
    prefs.deleteAll();
    prefs.setInt(stored_keys::score, 120);
    guard.Save();
    edit();
    EXPECT_TRUE(guard.HasBeenEdited());
    EXPECT_TRUE(guard.HasBeenEdited3());
  }

  prefs.deleteAll();
  prefs.setInt(stored_keys::score, 120);
  guard.Save();
  SafePlayerPrefs reversed(prefs, nullptr, "progress", {"lvl", "score"});
  SafePlayerPrefs otherKey(prefs, nullptr, "other", {"score", "lvl"});
  // Entry order is part of the hash: the reversed guard hashes "lvl:score:120progress".
  EXPECT_NE(reversed.GenerateChecksum(), guard.GenerateChecksum());
  EXPECT_NE(otherKey.GenerateChecksum(), guard.GenerateChecksum());
  EXPECT_TRUE(otherKey.HasBeenEdited());  // its own entry, never saved
  otherKey.Save();
  EXPECT_TRUE(prefs.hasKey("CHECKSUMother"));
  // Each guard keeps its sum under its own key, so saving one leaves the other's valid.
  EXPECT_FALSE(guard.HasBeenEdited());
}

TEST(SafePlayerPrefs, GetMd5HashReusesTheInstanceItIsGiven) {
  crypto::Md5 md5;
  EXPECT_EQ(SafePlayerPrefs::GetMd5Hash(md5, "abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The second digest would come out wrong if the first call left any state behind in the shared
  // instance.
  EXPECT_EQ(SafePlayerPrefs::GetMd5Hash(md5, ""), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
}  // namespace vortiga
