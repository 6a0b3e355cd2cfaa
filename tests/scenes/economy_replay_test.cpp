// The replay check of the economy: the same seed and the same inputs give the
// same state, through a level-up on the field, a purchase in the shop and a
// choice in the gallery.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/headless/headless.h"
#include "scenes/scenes.h"
#include "support/harness.h"

namespace vortiga {
namespace {

std::string play(std::uint64_t seed) {
  test::Harness h(seed);
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.prefs->setInt(stored_keys::lvl, 24);
  SPlayerPrefs::SetInt(stored_keys::coins, 100);
  std::string dumps;
  const auto dump = [&] { dumps += dumpState(*h.engine, dumpGlobals) + "\n"; };
  h.start(2);
  h.stepSeconds(2);
  for (int i = 0; i < 60; ++i) EventManager::TakeCloud();  // level 25 and on
  h.stepSeconds(1);
  dump();
  EXPECT_TRUE(h.press("Debug"));
  h.stepSeconds(1.5);
  EXPECT_TRUE(h.press("Exit"));
  h.step(3);
  EXPECT_TRUE(h.press("Shop"));
  h.step();
  EXPECT_TRUE(h.press("BuyLifeKey"));
  h.step();
  dump();
  EXPECT_TRUE(h.press("Gallery"));  // the shop closes, the gallery grants character 1
  h.step();
  EXPECT_TRUE(h.press("CharacterRight"));
  h.step();
  EXPECT_TRUE(h.press("Choose"));
  h.step();
  dump();
  EXPECT_EQ(h.prefs->getInt(stored_keys::lvl), 25);
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 1);
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::characters), "1100.1");
  return dumps;
}

TEST(Replay, ALevelUpAPurchaseAndAGalleryChoiceReplayTheSame) {
  const std::string first = play(5);
  EXPECT_EQ(first, play(5));
  EXPECT_NE(first, play(6));  // the coin gifts and the field follow the seed
}

}  // namespace
}  // namespace vortiga
