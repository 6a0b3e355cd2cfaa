// The preferences store on odd things found on disk: numbers it cannot hold, a
// database of other tables, and a transaction it cannot write while another
// process holds the file.
#include "platform/services/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/services/log.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using test::Logged;

// Drives the preferences store over files that a second, plain SQLite connection has prepared or
// holds locked. The usual path is to let the store make its table, change the file from outside,
// open the store again and compare what it reads, writes and logs. The last test keeps the store
// open instead: its writes gather in memory while the other connection has the lock, and reach the
// file with the first write after the lock is gone.
TEST(StoredNumbers, ThoseTheStoreCannotHoldReadAsTheDefaultAndTheKeyStaysPresent) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  Logged l;
  { SqlitePreferences(path, l.log).setInt("made", 1); }
  // The store above has made its table and closed again, so the plain connection can add rows that
  // the setters' own types would not let through.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES"
                         " ('max', 0, 2147483647), ('min', 0, -2147483648),"
                         " ('u32', 0, 4294967295), ('big', 0, 99999999999999),"
                         " ('below', 0, -2147483649), ('text', 0, 'abc'), ('real', 0, 3.7),"
                         " ('null', 0, NULL), ('huge', 1, 1e300), ('float', 1, 0.25),"
                         " ('whole', 1, 2)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  SqlitePreferences prefs(path, l.log);
  // The defaults asked for below, 7 and -1, are in no row, so getting one back shows that the
  // stored value was turned down. A plain cast to int would have made -1 of u32 and 3 of 3.7. The
  // kind in the second column counts too: 2147483647 under 0 has no float reading, and 2 under 1
  // has no int reading.
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
  } cases[] = {
      {"max", 2147483647, -1}, {"min", -2147483647 - 1, -1},
      {"u32", 7, -1},          {"big", 7, -1},
      {"below", 7, -1},        {"text", 7, -1},
      {"real", 7, -1},         {"null", 7, -1},
      {"huge", 7, -1},         {"float", 7, 0.25f},
      {"whole", 7, 2},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(prefs.hasKey(c.key)) << c.key;
    EXPECT_EQ(prefs.getInt(c.key, 7), c.asInt) << c.key;
    EXPECT_EQ(prefs.getFloat(c.key, -1), c.asFloat) << c.key;
  }
  prefs.setInt("u32", 5);  // a write replaces it as usual
  EXPECT_EQ(prefs.getInt("u32", 7), 5);
  EXPECT_TRUE(l.lines.empty());
}

// A set to the value the store holds writes nothing (the log does not grow);
// any other value, kind or sign is written, and so is a value over a stored
// number the store could not hold.
TEST(StoredNumbers, ASetToTheHeldValueWritesNothingAndEveryOtherIsWritten) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  // SQLite appends changed pages to this write-ahead log, so its size tells whether a set reached
  // the file at all, which reading the value back could not.
  const fs::path log = path.string() + "-wal";
  Logged l;
  { SqlitePreferences(path, l.log).setInt("made", 1); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('big', 0, 99999999999999)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    SqlitePreferences prefs(path, l.log);
    // These three writes give the cases their held values and also bring the log into being:
    // file_size throws if the file is missing.
    prefs.setInt("i", 3);
    prefs.setFloat("f", 0.0f);
    prefs.setString("s", "abc");
    struct Case {
      const char* what;
      std::function<void()> set;
      bool writes;
    } cases[] = {
        {"the same int", [&] { prefs.setInt("i", 3); }, false},
        {"the same float", [&] { prefs.setFloat("f", 0.0f); }, false},
        {"the same text", [&] { prefs.setString("s", "abc"); }, false},
        {"another int", [&] { prefs.setInt("i", 4); }, true},
        {"minus zero", [&] { prefs.setFloat("f", -0.0f); }, true},
        {"the int as a float", [&] { prefs.setFloat("i", 4.0f); }, true},
        {"over a number it could not hold", [&] { prefs.setInt("big", 0); }, true},
    };
    // The cases run in order and build on each other. "another int" leaves i at 4, so "the int as
    // a float" sets the same number and differs in kind alone. The set of big to 0 must be written
    // although an unreadable number may look like a default of 0 to a getter.
    for (const Case& c : cases) {
      const auto before = fs::file_size(log);
      c.set();
      EXPECT_EQ(fs::file_size(log) > before, c.writes) << c.what;
    }
  }
  SqlitePreferences again(path, l.log);
  EXPECT_EQ(again.getInt("big", 7), 0);
  EXPECT_EQ(again.getFloat("i", 0), 4.0f);
  // -0.0f == 0.0f holds, so only the sign bit shows that minus zero was written over zero.
  EXPECT_TRUE(std::signbit(again.getFloat("f", 1)));
  EXPECT_EQ(again.getString("s"), "abc");
  EXPECT_TRUE(l.lines.empty());
}

TEST(PreferencesFile, ADatabaseOfOtherTablesIsTakenOnWithOneLine) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  for (int launch = 0; launch < 2; ++launch) {
    // A fresh log for each launch, so the second one's count starts from nothing.
    Logged l;
    SqlitePreferences prefs(path, l.log);
    prefs.setInt("score", 5);
    EXPECT_EQ(l.lines.size(), launch == 0 ? 1u : 0u);  // said once: then it is the store's
    if (!l.lines.empty()) {
      EXPECT_NE(l.lines[0].find("other tables"), std::string::npos);
    }
  }
}

TEST(LockedStore, ATransactionItCannotWriteWaitsWholeAndAnAbandonedOneLeavesWhatWaitedBefore) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  Logged l;
  auto prefs = std::make_unique<SqlitePreferences>(path, l.log);
  prefs->setInt("coins", 50);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // This takes the write lock and keeps it until the COMMIT below; until then the store's writes
  // cannot go to the file.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs->setInt("level", 2);  // waits
  {
    Preferences::Transaction t(*prefs);
    prefs->setInt("coins", 10);
    prefs->setString("hats", "110000000000000000.0");
    EXPECT_TRUE(t.commit());  // kept, in memory for now
  }
  {
    Preferences::Transaction t(*prefs);
    prefs->setInt("coins", 0);
    prefs->setInt("KeysCount", 9);
  }  // abandoned: the group goes, what waited before stays
  // The file still says 50 and the abandoned group said 0; 10 comes from the committed group that
  // is waiting.
  EXPECT_EQ(prefs->getInt("coins"), 10);
  EXPECT_FALSE(prefs->hasKey("KeysCount"));
  // level, coins and hats: keys are counted, and the abandoned group adds none.
  EXPECT_EQ(prefs->waiting(), 3u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The first write after the lock is gone takes the three waiting ones with it.
  prefs->setInt("exp", 1);
  EXPECT_EQ(prefs->waiting(), 0u);
  // The new store is built before the assignment destroys the old one, so what it reads has to be
  // in the file already, not written at the old one's closing.
  prefs = std::make_unique<SqlitePreferences>(path, l.log);
  EXPECT_EQ(prefs->getInt("coins"), 10);
  EXPECT_EQ(prefs->getString("hats"), "110000000000000000.0");
  EXPECT_EQ(prefs->getInt("level"), 2);
  EXPECT_EQ(prefs->getInt("exp"), 1);
  EXPECT_FALSE(prefs->hasKey("KeysCount"));
}

}  // namespace
}  // namespace vortiga
