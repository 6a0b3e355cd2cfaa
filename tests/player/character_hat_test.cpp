// The character and the hat chosen in the gallery, on the play field.
#include <gtest/gtest.h>

#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "player/character_select_in_game.h"
#include "player/hat_spawn.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct Worn {
  int character;  // the one character left active
  int hat;        // 0: none on the anchor
};

// Plays one short game with the given stored texts and reports what the cloud wears. The texts are
// stored before the scene starts, and a null one leaves its key unset, which is how the first case
// tests a player who never chose.
Worn play(const char* characters, const char* hats) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  if (characters) SPlayerPrefs::SetString(stored_keys::characters, characters);
  if (hats) SPlayerPrefs::SetString(stored_keys::hats, hats);
  h.start(2);
  h.step(2);
  // The character starts at -1, so a field with no active character matches no expected row, while
  // hat 0 is a real answer.
  Worn w{-1, 0};
  for (int i = 0; i < 4; ++i)
    if (h.find("Character" + std::to_string(i))->activeInHierarchy()) {
      EXPECT_EQ(w.character, -1) << "two characters on the field";
      w.character = i;
    }
  const auto& onAnchor = h.find("HatAnchor")->transform().children();
  EXPECT_LE(onAnchor.size(), 1u);
  if (!onAnchor.empty()) {
    const std::string name = onAnchor.front()->name();  // "Hat<k>", from the pool
    // Skips the three letters of "Hat": "Hat12" gives 12.
    w.hat = std::stoi(name.substr(3));
    EXPECT_TRUE(onAnchor.front()->activeInHierarchy());
    EXPECT_EQ(onAnchor.front()->transform().localPosition().x, 0.0f);
  }
  return w;
}

// A stored text is a row of owned flags, a dot and the chosen index. In "1001.3" the flag at index
// 3 is 1, so character 3 is worn; in "1000.1" the flag at index 1 is 0, so it falls back to 0. The
// hat 4294967297 is 2^32 + 1, which cut to 32 bits would pass for the owned hat 1.
TEST(CharacterAndHat, TheChosenOnesAreOnTheFieldAndAnythingElseIsItemZero) {
  struct Case {
    const char* characters;
    const char* hats;
    Worn worn;
  } cases[] = {
      {nullptr, nullptr, {0, 0}},
      {"1100.1", "110000000000000000.1", {1, 1}},
      {"1001.3", "100000000000100000.12", {3, 12}},
      {"1111.2", "111111111111111111.17", {2, 17}},
      // Not owned, out of range or not a number: character 0, no hat.
      {"1000.1", "100000000000000000.5", {0, 0}},
      {"1111.7", "111111111111111111.18", {0, 0}},
      {"1111.-1", "111111111111111111.-1", {0, 0}},
      {"1111.x", "111111111111111111.", {0, 0}},
      {"11", "1", {0, 0}},
      {"1111.99999999999", "111111111111111111.4294967297", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.characters ? c.characters : "<none>");
    const Worn w = play(c.characters, c.hats);
    EXPECT_EQ(w.character, c.worn.character);
    EXPECT_EQ(w.hat, c.worn.hat);
  }
}

TEST(CharacterAndHat, TheReadersTakeOnlyItemsWithinTheirArrays) {
  EXPECT_EQ(CharacterSelectInGame::chosenCharacter("1111.3", 4), 3);
  EXPECT_EQ(CharacterSelectInGame::chosenCharacter("1111.3", 3), 0);
  EXPECT_EQ(HatSpawn::chosenHat("111111111111111111.17", 17), 17);
  // The hat limit is the highest number allowed, since 17 passes with 17 and fails with 16. The
  // character limit above is a count, where 3 needs 4.
  EXPECT_EQ(HatSpawn::chosenHat("111111111111111111.17", 16), 0);
  EXPECT_EQ(HatSpawn::chosenHat("", 17), 0);
}

}  // namespace
}  // namespace vortiga
