// The gallery: level grants on opening, wrap-around browsing, the padlocks,
// and a choice stored into the flag strings as they are at that moment.
#include "economy/character_panel.h"

#include <gtest/gtest.h>

#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// gallery stays null until open() has run, and it points into the scene that harness h has loaded,
// so tests call open() first.
struct Gallery : ::testing::Test {
  test::Harness h;
  CharacterPanel* gallery = nullptr;
  // The entries are written before h.start(1), so the scene finds them on its first read. A null
  // string or a level of 0 leaves its entry absent. A failed ASSERT returns from this helper and
  // not from the test that called it.
  void open(int level, const char* hats = nullptr, const char* characters = nullptr) {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    if (level) h.prefs->setInt(stored_keys::lvl, level);
    if (hats) SPlayerPrefs::SetString(stored_keys::hats, hats);
    if (characters) SPlayerPrefs::SetString(stored_keys::characters, characters);
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Gallery"));
    h.step();
    gallery = h.behaviour<CharacterPanel>();
    ASSERT_NE(gallery, nullptr);
  }
  // A frame runs after each press, so repeated presses are handled one by one and the checks that
  // follow see the refreshed panel.
  void press(const std::string& control, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(h.press(control)) << control;
      h.step();
    }
  }
  // The name has to exist in the scene, as the result of find() is dereferenced at once.
  bool shown(const std::string& name) { return h.find(name)->activeInHierarchy(); }
};

TEST_F(Gallery, OpeningGrantsWhatTheLevelBringsAndWritesOnlyAChange) {
  // The string is 1,048,576 flags long and also chooses item 1; the last row expects both its
  // length and its choice to be dropped.
  const std::string big = std::string(1 << 20, '1') + ".1";  // never decoded whole
  struct Case {
    int level;
    const char* characters;
    const char* hats;
    const char* charactersAfter;
    // A null "after" value means the entry must still be absent. Level 30 opens character 1
    // ("1100.0") and leaves the hats unwritten, while level 50 also opens character 2 and hat 1.
    // With "1111.2" at level 10, flags 1 and 2 are taken back, but flag 3 and the chosen 2 stay.
    const char* hatsAfter;
  } cases[] = {
      {0, nullptr, nullptr, nullptr, nullptr},  // nothing to change: nothing written
      {30, "1000.0", nullptr, "1100.0", nullptr},
      {50, "1000.0", nullptr, "1110.0", "110000000000000000.0"},
      {100, nullptr, nullptr, "1110.0", "111000000000000000.0"},
      {10, "1001.3", nullptr, "1001.3", nullptr},
      // Not of the game's form: read as the default, and replaced by its refresh.
      {10, "1111.2", "11100x000000000000.2", "1001.2", "100000000000000000.0"},
      {10, nullptr, big.c_str(), nullptr, "100000000000000000.0"},
  };
  for (const Case& c : cases) {
    // SPlayerPrefs calls name no harness; the rows count on them reaching the store of inner,
    // built last, and not that of the fixture's h.
    test::Harness inner;
    inner.prefs->setInt(stored_keys::isFirstRun, 0);
    if (c.level) inner.prefs->setInt(stored_keys::lvl, c.level);
    if (c.characters) SPlayerPrefs::SetString(stored_keys::characters, c.characters);
    if (c.hats) SPlayerPrefs::SetString(stored_keys::hats, c.hats);
    inner.start(1);
    inner.step();
    inner.press("Gallery");
    inner.step();
    // Absence gets a text of its own, so a default that was written needlessly would fail the
    // comparison.
    const auto stored = [](std::string_view key) {
      return SPlayerPrefs::HasKey(key) ? SPlayerPrefs::GetString(key) : std::string("<none>");
    };
    EXPECT_EQ(stored(stored_keys::characters), c.charactersAfter ? c.charactersAfter : "<none>")
        << c.level;
    EXPECT_EQ(stored(stored_keys::hats), c.hatsAfter ? c.hatsAfter : "<none>") << c.level;
  }
}

TEST_F(Gallery, BrowsingWrapsAroundAndShowsThePadlockOverWhatIsNotOwned) {
  open(0);
  EXPECT_TRUE(shown("HatImage0"));
  EXPECT_TRUE(shown("CharacterImage0"));
  EXPECT_FALSE(shown("ClosedHat"));
  EXPECT_FALSE(shown("ClosedCharacter"));
  // Hats run from 0 to 17, so one step left of 0 lands on 17, which is closed because no hats are
  // stored.
  press("HatLeft");
  EXPECT_EQ(gallery->stateHat, 17);
  EXPECT_TRUE(shown("HatImage17"));
  EXPECT_FALSE(shown("HatImage0"));
  EXPECT_TRUE(shown("ClosedHat"));
  press("HatRight");
  EXPECT_EQ(gallery->stateHat, 0);
  press("CharacterLeft");
  EXPECT_EQ(gallery->stateCharacter, 3);
  EXPECT_TRUE(shown("ClosedCharacter"));
  // From character 3, the last of four, two steps right go to 0 and then 1.
  press("CharacterRight", 2);
  EXPECT_EQ(gallery->stateCharacter, 1);
}

TEST_F(Gallery, ChoosingStoresOwnedItemsAndPutsBackWhatIsClosed) {
  open(30, "100000000000100000.0", "1000.0");  // hat 12 owned; character 1 from level 25
  press("HatRight", 5);                        // hat 5: not owned
  press("CharacterRight");
  // One press settles the two choices separately: hat 5 is closed, so hat 0 comes back, while
  // character 1, granted on opening, turns "1100.0" into "1100.1".
  press("Choose");
  EXPECT_EQ(gallery->stateHat, 0);
  EXPECT_TRUE(shown("HatImage0"));
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "100000000000100000.0");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::characters), "1100.1");
  // Twelve steps reach hat 12 because the refused choice went back to 0; from hat 5 they would end
  // on 17.
  press("HatRight", 12);
  press("Choose");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "100000000000100000.12");
  // Bought in the shop while the gallery was open: the choice keeps the purchase.
  SPlayerPrefs::SetString(stored_keys::hats, "100000010000100000.12");
  SPlayerPrefs::SetString(stored_keys::characters, "1101.1");
  press("HatLeft", 12);
  press("Choose");
  // Only the number after the dot changes. Writing back the flags read on opening would lose hat
  // 7.
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "100000010000100000.0");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::characters), "1101.1");
}

TEST_F(Gallery, AChosenItemOutOfRangeShowsItemZero) {
  // The choices are above the range, below it, not a number, missing with its dot, and one past
  // the largest int. Character 9 is likewise past the last index, 3.
  for (const char* hats : {"100000000000000000.99", "100000000000000000.-4", "100000000000000000.x",
                           "1000", "100000000000000000.2147483648"}) {
    test::Harness inner;
    inner.prefs->setInt(stored_keys::isFirstRun, 0);
    SPlayerPrefs::SetString(stored_keys::hats, hats);
    SPlayerPrefs::SetString(stored_keys::characters, "1000.9");
    inner.start(1);
    inner.step();
    inner.press("Gallery");
    inner.step();
    auto* panel = inner.behaviour<CharacterPanel>();
    EXPECT_EQ(panel->stateHat, 0) << hats;
    EXPECT_EQ(panel->stateCharacter, 0) << hats;
    EXPECT_TRUE(inner.find("HatImage0")->activeInHierarchy()) << hats;
  }
}

}  // namespace
}  // namespace vortiga
