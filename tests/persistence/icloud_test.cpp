// The progress backup: Save and PopulateElementsFromCloud on the headless engine.
#include "persistence/icloud.h"

#include <gtest/gtest.h>

#include "persistence/flag_strings.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Checks the progress backup by driving one iCloud behaviour in a scene of its own. Save gathers
// five entries into a JSON record kept in h.secure, and PopulateElementsFromCloud parses that
// record and writes the entries back to h.prefs. Tests set entries, call one or both, then compare
// the record or the entire preference store. A successful restore also leads to scene 1, so tests
// run h.step() before they look at the build index.
constexpr int kBackupScene = 40;

class Backup : public ::testing::Test {
 protected:
  // The scene has to be registered before start can open it. The pointer belongs to that scene, so
  // use it only while the backup scene is still loaded.
  void SetUp() override {
    h.registry.add(kBackupScene, "Backup",
                   [](Scene& s) { s.createObject("Cloud").addBehaviour<iCloud>(); });
    h.start(kBackupScene);
    cloud = h.behaviour<iCloud>();
    ASSERT_NE(cloud, nullptr);
  }
  std::vector<Preferences::Entry> entries() const { return h.prefs->entries(); }

  test::Harness h;
  iCloud* cloud = nullptr;
};

// Compares by position, so both lists must come in the same order. Every value field is compared
// whatever the kind, so an entry that changes only its kind counts as a change.
bool sameEntries(const std::vector<Preferences::Entry>& a,
                 const std::vector<Preferences::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].kind != b[i].kind || a[i].intValue != b[i].intValue ||
        a[i].floatValue != b[i].floatValue || a[i].stringValue != b[i].stringValue)
      return false;
  return true;
}

TEST_F(Backup, AFreshInstallationSavesTheDefaults) {
  cloud->Save();
  // The whole text is compared, which fixes the member order and the form of the counts as quoted
  // text.
  EXPECT_EQ(h.secure.get(stored_keys::backupRecord),
            R"({"score":"0","hats":"100000000000000000.0","characters":"1000.0",)"
            R"("faststartcount":"0","keyscount":"0"})");
}

TEST_F(Backup, RestoreBringsBackTheFiveEntriesOnlyAndReloadsTheMenu) {
  Preferences& prefs = *h.prefs;
  prefs.setInt(stored_keys::score, 500);
  prefs.setInt(stored_keys::fastStartCount, 2);
  prefs.setInt(stored_keys::keysCount, 3);
  SPlayerPrefs::SetString(stored_keys::hats, "100100000000000000.3");
  SPlayerPrefs::SetString(stored_keys::characters, "1001.3");
  cloud->Save();
  EXPECT_EQ(UserData::fromJson(h.secure.get(stored_keys::backupRecord))->hats,
            "100100000000000000.3");

  // Later: a key spent, a better score, other choices, and values the backup does not cover.
  prefs.setInt(stored_keys::keysCount, 2);
  prefs.setInt(stored_keys::score, 900);
  prefs.setInt(stored_keys::fastStartCount, 0);
  SPlayerPrefs::SetString(stored_keys::hats, "111000000000000000.1");
  SPlayerPrefs::SetString(stored_keys::characters, "1110.2");
  // These four lie outside the record. They are set after Save, so a restore that touched them
  // would show below.
  SPlayerPrefs::SetInt(stored_keys::coins, 77);
  prefs.setInt(stored_keys::lvl, 60);
  prefs.setFloat(stored_keys::expCount, 0.5f);
  prefs.setInt(stored_keys::settingsId, 1);

  cloud->PopulateElementsFromCloud();
  EXPECT_EQ(prefs.getInt(stored_keys::keysCount), 3);
  EXPECT_EQ(prefs.getInt(stored_keys::score), 500);  // restoring replaces even a higher score
  EXPECT_EQ(prefs.getInt(stored_keys::fastStartCount), 2);
  // The read goes through flag_strings, which gives the default for a malformed text, so this also
  // shows that the restored text has the right form.
  EXPECT_EQ(flag_strings::read(kHatFlags), "100100000000000000.3");
  EXPECT_EQ(flag_strings::read(kCharacterFlags), "1001.3");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 77);
  EXPECT_EQ(prefs.getInt(stored_keys::lvl), 60);
  EXPECT_EQ(prefs.getFloat(stored_keys::expCount), 0.5f);
  EXPECT_EQ(prefs.getInt(stored_keys::settingsId), 1);
  // The entries are checked before this step, so nothing the menu scene does on loading can affect
  // them.
  h.step();
  EXPECT_EQ(h.scene().buildIndex(), 1);
}

TEST_F(Backup, SavingAnUnreadableFlagStringBacksUpItsDefault) {
  // Plain text under the hashed name: the entry exists but does not decrypt, so the default comes
  // from a failed read, not from a missing entry.
  h.prefs->setString(SPlayerPrefs::md5(stored_keys::hats), "damaged");
  cloud->Save();
  EXPECT_EQ(UserData::fromJson(h.secure.get(stored_keys::backupRecord))->hats,
            "100000000000000000.0");
}

TEST_F(Backup, AFlagStringNotOfTheGamesFormIsNeitherSavedNorRestored) {
  // A stored text not of the game's form reads as the default, so the backup
  // holds the default; a record carrying one is refused (below).
  SPlayerPrefs::SetString(stored_keys::characters, "1001");
  // Two digits after the point are allowed, so this one is kept as it stands, while "1001" without
  // a point becomes "1000.0".
  SPlayerPrefs::SetString(stored_keys::hats, "110000000000000000.12");
  cloud->Save();
  const auto saved = UserData::fromJson(h.secure.get(stored_keys::backupRecord));
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->characters, "1000.0");
  EXPECT_EQ(saved->hats, "110000000000000000.12");
}

TEST_F(Backup, WithoutABackupNothingChanges) {
  h.prefs->setInt(stored_keys::keysCount, 4);
  const auto before = entries();
  cloud->PopulateElementsFromCloud();
  h.step();
  EXPECT_TRUE(sameEntries(entries(), before));
  EXPECT_EQ(h.scene().buildIndex(), kBackupScene);
  // A missing record is silent; only a malformed one is logged.
  EXPECT_TRUE(h.logLines.empty());
}

TEST_F(Backup, AMalformedBackupIsNoBackupAndIsLoggedOnce) {
  const std::string good = UserData{}.toJson();
  // The searched text must occur in the default record: if it does not, find returns npos and
  // replace throws, so a case cannot pass unaltered by accident.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each record breaks one rule. For example, 99999999999 does not fit in 32 bits, and one hats
  // text has 19 flags instead of 18.
  const std::string cases[] = {
      "not json",
      "[]",
      R"("a text")",
      good.substr(0, good.size() - 1),                     // cut short
      R"({"score":"10"})",                                 // members missing
      replaced(R"("keyscount":"0")", R"("keyscount":0)"),  // a number, not a text
      replaced(R"("keyscount":"0")", R"("keyscount":"many")"),
      replaced(R"("score":"0")", R"("score":"12 ")"),
      replaced(R"("score":"0")", R"("score":"99999999999")"),
      replaced(R"("faststartcount":"0")", R"("faststartcount":"")"),
      replaced(R"("keyscount":"0")", R"("keyscount":"-1")"),  // negative counts
      replaced(R"("faststartcount":"0")", R"("faststartcount":"-2147483648")"),
      replaced(R"("score":"0")", R"("score":"-3")"),
      replaced(R"("hats":"100000000000000000.0")", "\"hats\":\"\xff\""),  // not UTF-8
      // Flag strings only as the game writes them: 0 or 1 flags, ".", one or two digits.
      replaced(R"("hats":"100000000000000000.0")", R"("hats":"")"),
      replaced(R"("hats":"100000000000000000.0")", R"("hats":"10000x000000000000.0")"),
      replaced(R"("hats":"100000000000000000.0")", R"("hats":"100000000000000000.100")"),
      replaced(R"("hats":"100000000000000000.0")", R"("hats":"1000000000000000000.0")"),
      replaced(R"("hats":"100000000000000000.0")",
               "\"hats\":\"" + std::string(1 << 20, '1') + "\""),
      replaced(R"("characters":"1000.0")", R"("characters":"1001")"),
      replaced(R"("characters":"1000.0")", "\"characters\":\"100\u00e9.0\""),
  };
  // Neither value is a default, so a record applied even in part would change the store.
  h.prefs->setInt(stored_keys::keysCount, 4);
  SPlayerPrefs::SetString(stored_keys::hats, "110000000000000000.1");
  const auto before = entries();
  for (const std::string& text : cases) {
    h.secure.set(stored_keys::backupRecord, text);
    // Cleared on each pass so that the count of one line belongs to this record alone.
    h.logLines.clear();
    cloud->PopulateElementsFromCloud();
    EXPECT_TRUE(sameEntries(entries(), before)) << text;
    EXPECT_EQ(h.logLines.size(), 1u) << text;
  }
  // One step after all the cases is enough: a reload asked for by any of them would show here.
  h.step();
  EXPECT_EQ(h.scene().buildIndex(), kBackupScene);

  // Members in another order, and members the record does not know, still restore.
  h.secure.set(stored_keys::backupRecord,
               R"({"keyscount":"9","extra":"x","score":"1","hats":"100000000000000000.0",)"
               R"("characters":"1000.0","faststartcount":"0"})");
  cloud->PopulateElementsFromCloud();
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 9);
}

}  // namespace
}  // namespace vortiga
