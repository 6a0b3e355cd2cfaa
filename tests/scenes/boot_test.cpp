// The boot: each game's class-wide state is its own, and nested games leave
// the outer one as it was.
#include "scenes/boot.h"

#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

TEST(Boot, ANestedGameLeavesTheOuterStoreBusAndValuesAsTheyWere) {
  // The outer game gets values that differ from the defaults, so a reset can't pass for a restore
  // at the end.
  test::Harness outer;
  outer.start(0);
  SPlayerPrefs::SetInt(stored_keys::coins, 5);
  EventManager::speedEnemy = 8.5f;
  EventManager::isFirstRun = true;
  // Kept as a reference so that the raise made after the inner games are gone can still be read
  // from it.
  int& raises = outer.countRaises(EventManager::AgainEvent).count;
  {
    test::Harness inner;
    // The inner game starts fresh: its own store, an empty bus, default values.
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);
    EXPECT_EQ(EventManager::AgainEvent.size(), 0u);
    EXPECT_EQ(EventManager::speedEnemy, static_cast<float>(EventManager::defaultSpeed));
    EXPECT_FALSE(EventManager::isFirstRun);
    SPlayerPrefs::SetInt(stored_keys::coins, 9);
    inner.start(0);
    inner.countRaises(EventManager::AgainEvent);
    { test::Harness innermost; }
    // The innermost game was built and destroyed without being started, and that alone must hand
    // the store and bus back to `inner`.
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 9);
    EXPECT_EQ(EventManager::AgainEvent.size(), 1u);
  }
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 5);
  EXPECT_EQ(SPlayerPrefs::store(), outer.prefs.get());
  EXPECT_EQ(EventManager::speedEnemy, 8.5f);
  EXPECT_TRUE(EventManager::isFirstRun);
  // Raised once with only the outer game left: a count of 1 shows that its listener came back, and
  // just once.
  EventManager::Again();
  EXPECT_EQ(raises, 1);
}

TEST(Boot, AfterTheLastGameNothingIsInstalled) {
  { test::Harness h; }
  EXPECT_FALSE(SPlayerPrefs::configured());
  SPlayerPrefs::SetInt(stored_keys::coins, 5);
  // With no store installed the write of 5 is dropped, and the read returns the fallback passed to
  // it, 3.
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, 3), 3);
  for (int i = 0; i < EventManager::eventCount; ++i)
    EXPECT_EQ(EventManager::allEvents()[i]->size(), 0u);
}

TEST(Boot, TheEngineKnowsEveryClipLengthAndTheGamesScenes) {
  test::Harness h;
  EXPECT_GT(h.engine->clipLength("level_up"), 0.0);
  EXPECT_GT(h.engine->clipLength("music_breeze"), 1.0);
  for (int index : {0, 1, 2}) EXPECT_NE(gameScenes().find(index), nullptr) << index;
}

}  // namespace
}  // namespace vortiga
