// Odd things found on disk: numbers a store cannot hold, settings files that
// are not files, device ids not of the game's form, a secure store behind a
// link, and a store another process holds while a write is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <regex>

#include "platform/services/device_id.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using test::modeOf;
using test::writeFile;

// Puts odd files, links, FIFOs and locks in the way of the stores, the settings and the device id,
// and checks both the value that comes back and the number of lines logged. Most tests hand the
// code under test a Logged, whose sink gathers each line as text, so that "said once" can be
// counted. Files are made in a temporary folder, by the store itself, by plain writes or by a
// second SQLite connection. Where a test is about what was kept, it opens the store again, or asks
// again, before reading.
struct Logged {
  Logged() {
    // The sink keeps a pointer to this object, so a Logged must stay where it was made; helpers
    // take it by reference. Each line is copied into a string of its own.
    log.setSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  Log log;
  std::vector<std::string> lines;
};

TEST(StoredNumbers, ThoseTheStoreCannotHoldReadAsTheDefaultAndTheKeyStaysPresent) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  Logged l;
  { SqlitePreferences(path, l.log).setInt("made", 1); }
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
  // Closed before the store opens, so nothing but the rows themselves stands between the store and
  // the file.
  sqlite3_close(db);
  SqlitePreferences prefs(path, l.log);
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
  // Each key is read in both ways, as the kind stored with a number decides which getter may
  // return it: 'whole' is 2 as a float and the default 7 as an int. 1e300 is beyond the largest
  // float, about 3.4e38, so it falls back to -1.
  for (const auto& c : cases) {
    EXPECT_TRUE(prefs.hasKey(c.key)) << c.key;
    EXPECT_EQ(prefs.getInt(c.key, 7), c.asInt) << c.key;
    EXPECT_EQ(prefs.getFloat(c.key, -1), c.asFloat) << c.key;
  }
  prefs.setInt("u32", 5);  // a write replaces it as usual
  EXPECT_EQ(prefs.getInt("u32", 7), 5);
  EXPECT_TRUE(l.lines.empty());
}

TEST(SettingsFile, OnlyABoundedRegularFileIsReadAndValuesOfNoUseAreNamed) {
  test::TempDir dir;
  const auto file = dir.path() / "settings.json";
  // Loads the file afresh and returns one setting, or "default" if the load gave none. The
  // environment is off because VORTIGA_LINKS_SITE would otherwise win over the file.
  auto loaded = [&](Logged& l) {
    Settings s;
    s.setUseEnvironment(false);
    s.load(file, l.log);
    return s.get("links.site", "default");
  };
  // Anything but a regular file of at most a MiB: defaults and one line.
  const std::function<void()> odd[] = {
      [&] { fs::create_directory(file); },
      [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },  // must not hang the start
      [&] { fs::create_symlink("/dev/zero", file); },
      [&] {
        // 2 << 20 is 2097152 spaces, two MiB. The text is valid JSON and does set links.site, so
        // getting "default" shows that the size alone had it refused.
        writeFile(file, "{\"links.site\": \"x\", \"pad\": \"" + std::string(2 << 20, ' ') + "\"}");
      },
  };
  for (const auto& make : odd) {
    // Each kind of file needs the name free. remove_all takes away a link itself, not what it
    // leads to.
    fs::remove_all(file);
    make();
    Logged l;
    EXPECT_EQ(loaded(l), "default");
    EXPECT_EQ(l.lines.size(), 1u);
  }
  fs::remove_all(file);
  writeFile(file, R"({"links.site": "https://x", "a": [1], "n": null, "o": {"k": 1}})");
  Logged l;
  // One value of no use does not spoil the rest: the string beside the three is still taken.
  EXPECT_EQ(loaded(l), "https://x");
  ASSERT_EQ(l.lines.size(), 3u);  // the array, the null and the object
  EXPECT_NE(l.lines[0].find("setting a "), std::string::npos) << l.lines[0];
}

TEST(SettingsFile, TheLogNamesWhatIsWrongAndWhereAndShowsKeysEscaped) {
  test::TempDir dir;
  const auto file = dir.path() / "settings.json";
  // Each text is wrong in one way and gives one line. 1e400 is beyond a double's range of about
  // 1.8e308, and "b" 2 lacks its colon on the third line. The expected texts stop after "column ",
  // so the exact column is left open. In the last case the b after the zero byte must show, so the
  // key may not be cut there as a C string would be.
  const struct {
    std::string text;
    std::string said;  // in the one line logged
  } cases[] = {
      {R"({"links.site": "x", "n": 1e400})", "a number out of range at line 1, column "},
      {"{\"links.site\": \"\xff\"}", "invalid UTF-8 at line 1, column "},
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", "a syntax error at line 3, column "},
      {"[1, 2]", "valid JSON but not an object"},
      {R"({"a\u001b[31m\nb": [1]})", R"(setting a\x1b[31m\x0ab in)"},
      {R"({"a\u0000b": {}})", R"(setting a\x00b in)"},
  };
  for (const auto& c : cases) {
    writeFile(file, c.text);
    Logged l;
    Settings s;
    s.setUseEnvironment(false);
    s.load(file, l.log);
    ASSERT_EQ(l.lines.size(), 1u) << c.text;
    EXPECT_NE(l.lines[0].find(c.said), std::string::npos) << l.lines[0];
    // Printable ASCII only, 0x20 to 0x7e: a line break or an escape sequence in a key cannot split
    // the log line or act on a terminal.
    for (char ch : l.lines[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << l.lines[0];
  }
}

TEST(PreferencesFile, ADatabaseOfOtherTablesIsTakenOnWithOneLine) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  {
    // The file is a valid database without the store's table, which is neither a new file nor a
    // damaged one.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  for (int launch = 0; launch < 2; ++launch) {
    Logged l;
    SqlitePreferences prefs(path, l.log);
    prefs.setInt("score", 5);
    // The second launch finds what the first one added, so the notes table beside it is no longer
    // worth a line.
    EXPECT_EQ(l.lines.size(), launch == 0 ? 1u : 0u);  // said once: then it is the store's
    if (!l.lines.empty()) {
      EXPECT_NE(l.lines[0].find("other tables"), std::string::npos);
    }
  }
}

TEST(DeviceIdFile, OneNotOfTheGamesFormIsKeptInUseAndNamedOnce) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  fs::create_directories(data);
  // The second text is given its length, 5, because a constructor from a C string would stop at
  // the zero byte after "ab".
  const std::string odd[] = {"not-an-id", std::string("ab\0cd", 5), "\xff\xfe\x80 id",
                             std::string(300, 'a')};
  for (const std::string& text : odd) {
    writeFile(data / "device-id", text);
    Logged l;
    const std::string id = deviceId(data, l.log, dir.path() / "none");
    // The 300 letters come back as their first 256; the three shorter texts come back whole, zero
    // byte and invalid UTF-8 included.
    EXPECT_EQ(id, text.substr(0, 256));  // as earlier launches read it
    EXPECT_EQ(l.lines.size(), 1u);
  }
  // 32 hexadecimal digits are the game's form. The line break at the end is dropped and gives no
  // line in the log.
  writeFile(data / "device-id", std::string(32, 'b') + "\n");
  Logged l;
  EXPECT_EQ(deviceId(data, l.log, dir.path() / "none"), std::string(32, 'b'));
  EXPECT_TRUE(l.lines.empty());

  // A FIFO in its place is not waited on.
  fs::remove(data / "device-id");
  // Opening a FIFO to read normally blocks until someone opens it to write, and here nobody does,
  // so a plain open would hang the test. An id of the right form is still expected.
  ASSERT_EQ(::mkfifo((data / "device-id").c_str(), 0600), 0);
  EXPECT_TRUE(
      std::regex_match(deviceId(data, l.log, dir.path() / "none"), std::regex("[0-9a-f]{32}")));
}

TEST(DeviceIdFile, ATemporaryLeftByAKilledLaunchIsRemovedAtTheNextStart) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  fs::create_directories(data);
  // pid 1 is always running: its file may be in use and stays.
  for (const char* name : {"device-id.tmp-999999999", "device-id.tmp-x", "device-id.tmp-1"})
    writeFile(data / name, "half");
  Logged l;
  // One call does both: it clears the leftovers and settles on an id.
  const std::string id = deviceId(data, l.log, dir.path() / "none");
  // 999999999 is above the highest process id Linux hands out, so no running launch can own that
  // file, and x is no process id at all.
  EXPECT_FALSE(fs::exists(data / "device-id.tmp-999999999"));
  EXPECT_FALSE(fs::exists(data / "device-id.tmp-x"));
  EXPECT_TRUE(fs::exists(data / "device-id.tmp-1"));
  // The same id again shows that the first call kept it, with device-id.tmp-1 still lying there.
  EXPECT_EQ(deviceId(data, l.log, dir.path() / "none"), id);
}

TEST(SecureStoreFile, IsPrivateWhereverALinkLeads) {
  test::TempDir dir;
  Logged l;
  const auto real = dir.path() / "elsewhere";
  fs::create_directories(real);
  const auto target = real / "secure.sqlite";
  const auto link = dir.path() / "secure.sqlite";
  const mode_t old = ::umask(022);
  for (bool preexisting : {false, true}) {
    // Each round starts from an empty folder: in the first the link leads to a file not there yet,
    // which the store has to create, in the second to one already made and loosened to 0644.
    fs::remove_all(real);
    fs::create_directories(real);
    fs::remove(link);
    if (preexisting) {
      { SqliteSecureStore(target, l.log).set("1", "x"); }
      ::chmod(target.c_str(), 0644);
    }
    fs::create_symlink(target, link);
    SqliteSecureStore store(link, l.log);
    store.set("1", "backup");
    EXPECT_TRUE(fs::is_symlink(link));
    // The files are looked for beside the target, not beside the link, as SQLite names them after
    // the path the link leads to.
    for (const char* suffix : {"", "-wal", "-shm"})
      EXPECT_EQ(modeOf(target.string() + suffix), 0600u) << suffix << " " << preexisting;
  }
  ::umask(old);
  // Read through the link after the second round: "backup" has replaced the "x" of the file that
  // was there before.
  EXPECT_EQ(SqliteSecureStore(link, l.log).get("1"), "backup");
}

// Both stores behind one face, for the case each must meet.
TEST(LockedStore, AWriteItCannotMakeWaitsInMemoryAndGoesWithTheNextOneItCan) {
  test::TempDir dir;
  for (bool secure : {false, true}) {
    // Each round has a file and a log of its own, so the line counts below are for one store.
    const auto path = dir.path() / (secure ? "secure.sqlite" : "prefs.sqlite");
    Logged l;
    std::unique_ptr<SqlitePreferences> prefs;
    std::unique_ptr<SqliteSecureStore> store;
    // Only the store that open() made for this round exists; the other pointer is null, so each
    // helper has to choose by `secure`.
    auto put = [&](const std::string& k, const std::string& v) {
      if (secure)
        store->set(k, v);
      else
        prefs->setString(k, v);
    };
    auto get = [&](const std::string& k) { return secure ? store->get(k) : prefs->getString(k); };
    auto waiting = [&] { return secure ? store->waiting() : prefs->waiting(); };
    auto open = [&] {
      // Both are closed before a new one is made. Otherwise the old connection would still be open
      // on the file while the new one starts.
      prefs.reset();
      store.reset();
      if (secure)
        store = std::make_unique<SqliteSecureStore>(path, l.log);
      else
        prefs = std::make_unique<SqlitePreferences>(path, l.log);
    };
    open();
    put("a", "1");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // From here to the COMMIT the second connection holds the write lock, so the store cannot
    // write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    put("a", "2");
    put("b", "3");
    // One for a and one for b. The file still has "1" for a, but a read must give the newer value
    // that waits.
    EXPECT_EQ(waiting(), 2u);
    EXPECT_EQ(get("a"), "2");
    EXPECT_EQ(l.lines.size(), 1u);  // said once, not at every write
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock is gone, but nothing has told the store: it is this write that carries a and b
    // along with c.
    put("c", "4");
    EXPECT_EQ(waiting(), 0u);
    EXPECT_EQ(l.lines.size(), 2u);  // and once more when they are written
    // Opened again, the store has nothing left in memory, so the three reads below show what
    // reached the file.
    open();
    EXPECT_EQ(get("a"), "2");
    EXPECT_EQ(get("b"), "3");
    EXPECT_EQ(get("c"), "4");
  }
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

TEST(LockedStore, ATransactionItCannotWriteWaitsWholeAndAnAbandonedOneLeavesWhatWaitedBefore) {
  test::TempDir dir;
  const auto path = dir.path() / "prefs.sqlite";
  Logged l;
  // Held by pointer so that the store can be replaced by a new one at the end.
  auto prefs = std::make_unique<SqlitePreferences>(path, l.log);
  prefs->setInt("coins", 50);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  prefs->setInt("level", 2);  // waits
  {
    Preferences::Transaction t(*prefs);
    // coins is 50 in the file, 10 in this group and 0 in the next, so the value read afterwards
    // tells which of the three won.
    prefs->setInt("coins", 10);
    prefs->setString("hats", "110000000000000000.0");
    EXPECT_TRUE(t.commit());  // kept, in memory for now
  }
  {
    Preferences::Transaction t(*prefs);
    prefs->setInt("coins", 0);
    prefs->setInt("KeysCount", 9);
  }  // abandoned: the group goes, what waited before stays
  EXPECT_EQ(prefs->getInt("coins"), 10);
  EXPECT_FALSE(prefs->hasKey("KeysCount"));
  // level from before the groups, then coins and hats from the committed one. KeysCount went with
  // the abandoned group, which also gave coins its 10 back.
  EXPECT_EQ(prefs->waiting(), 3u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Any key would do: a write that succeeds takes the waiting ones with it, and the count falls
  // from 3 to 0.
  prefs->setInt("exp", 1);
  EXPECT_EQ(prefs->waiting(), 0u);
  // make_unique runs before the old store is destroyed, so the values below were in the file
  // before that store closed.
  prefs = std::make_unique<SqlitePreferences>(path, l.log);
  EXPECT_EQ(prefs->getInt("coins"), 10);
  EXPECT_EQ(prefs->getString("hats"), "110000000000000000.0");
  EXPECT_EQ(prefs->getInt("level"), 2);
  EXPECT_EQ(prefs->getInt("exp"), 1);
  EXPECT_FALSE(prefs->hasKey("KeysCount"));
}

}  // namespace
}  // namespace vortiga
