// A transaction of the preferences store keeps all of its writes or none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/sqlite_preferences.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct Store {
  const char* name;
  bool onDisk;
};

class Transactions : public ::testing::TestWithParam<Store> {
 protected:
  test::TempDir dir;
  Log log;
  std::unique_ptr<Preferences> store = open();
  std::unique_ptr<Preferences> open() {
    log.setQuiet(true);
    if (!GetParam().onDisk) return std::make_unique<MemoryPreferences>();
    return std::make_unique<SqlitePreferences>(dir.path() / "prefs.sqlite", log);
  }
  // What a new launch finds (the same store for the in-memory one).
  Preferences& reopened() {
    if (GetParam().onDisk) {
      store.reset();
      store = open();
    }
    return *store;
  }
};

TEST_P(Transactions, ACommitKeepsEveryWriteAndAnAbandonedScopeNone) {
  store->setInt("coins", 50);
  {
    Preferences::Transaction t(*store);
    store->setInt("coins", 0);
    store->setString("hats", "100000010000000000.0");
    EXPECT_EQ(store->getInt("coins"), 0);  // reads inside see the writes
    EXPECT_TRUE(t.commit());
  }
  {
    Preferences::Transaction t(*store);
    store->setInt("coins", 7);
    store->setInt("KeysCount", 3);
    store->deleteKey("hats");
  }  // left without commit
  Preferences& again = reopened();
  EXPECT_EQ(again.getInt("coins"), 0);
  EXPECT_EQ(again.getString("hats"), "100000010000000000.0");
  EXPECT_FALSE(again.hasKey("KeysCount"));
}

TEST_P(Transactions, AnInnerScopeJoinsTheOuterOneAndItsRollbackUndoesBoth) {
  {
    Preferences::Transaction outer(*store);
    store->setInt("a", 1);
    {
      Preferences::Transaction inner(*store);
      store->setInt("b", 2);
      EXPECT_TRUE(inner.commit());  // joined: nothing is kept yet
    }
    EXPECT_TRUE(outer.commit());
  }
  {
    Preferences::Transaction outer(*store);
    store->setInt("a", 10);
    {
      Preferences::Transaction inner(*store);
      store->setInt("b", 20);
    }  // rolled back
    EXPECT_FALSE(outer.commit());
  }
  Preferences& again = reopened();
  EXPECT_EQ(again.getInt("a"), 1);
  EXPECT_EQ(again.getInt("b"), 2);
  store->setInt("c", 3);  // writes outside a transaction are kept at once
  EXPECT_EQ(reopened().getInt("c"), 3);
}

TEST_P(Transactions, AWriteThatFailedUndoesItsWholeTransaction) {
  store->setInt("coins", 50);
  {
    Preferences::Transaction t(*store);
    store->setInt("coins", 0);
    store->writeFailed();  // the item bought with them could not be written
    store->setInt("KeysCount", 1);
    EXPECT_FALSE(t.commit());
  }
  EXPECT_EQ(store->getInt("coins"), 50);
  Preferences& again = reopened();
  EXPECT_EQ(again.getInt("coins"), 50);
  EXPECT_FALSE(again.hasKey("KeysCount"));
  again.writeFailed();  // outside a transaction: nothing to undo, the next one commits
  Preferences::Transaction t(again);
  again.setInt("coins", 40);
  EXPECT_TRUE(t.commit());
}

INSTANTIATE_TEST_SUITE_P(Preferences, Transactions,
                         ::testing::Values(Store{"memory", false}, Store{"sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortiga
