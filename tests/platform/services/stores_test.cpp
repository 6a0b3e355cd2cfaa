// The two SQLite stores on disk: kept values, damaged files, and a write
// neither can make while another process holds its file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <random>

#include "platform/services/log.h"
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using test::fileText;
using test::Logged;
using test::modeOf;
using test::writeFile;

// Both stores, behind one small face, so each damage case runs on each.
struct StoreKind {
  const char* name;
  const char* file;
  std::function<void(const fs::path&, Log&, const std::string&, const std::string&)> put;
  std::function<std::string(const fs::path&, Log&, const std::string&)> get;
  std::function<fs::path(const fs::path&, Log&)> quarantined;
};

const StoreKind kStores[] = {
    {"preferences", "prefs.sqlite",
     [](const fs::path& p, Log& log, const std::string& k, const std::string& v) {
       SqlitePreferences(p, log).setString(k, v);
     },
     [](const fs::path& p, Log& log, const std::string& k) {
       return SqlitePreferences(p, log).getString(k, "<missing>");
     },
     [](const fs::path& p, Log& log) { return SqlitePreferences(p, log).quarantined(); }},
    {"secure", "secure.sqlite",
     [](const fs::path& p, Log& log, const std::string& k, const std::string& v) {
       SqliteSecureStore(p, log).set(k, v);
     },
     [](const fs::path& p, Log& log, const std::string& k) {
       std::string v = SqliteSecureStore(p, log).get(k);
       return v.empty() ? std::string("<missing>") : v;
     },
     [](const fs::path& p, Log& log) { return SqliteSecureStore(p, log).quarantined(); }},
};

class Stores : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    log.setSink([this](std::string_view l) { lines.emplace_back(l); });
    path = dir.path() / GetParam().file;
  }
  // A sound store of several pages, closed (so everything is in the main file).
  void fillSeveralPages() {
    for (int i = 0; i < 60; ++i)
      GetParam().put(path, log, "key" + std::to_string(i), std::string(300, 'v'));
    ASSERT_GT(fs::file_size(path), 4 * 4096u);
    ASSERT_FALSE(fs::exists(path.string() + "-wal"));
  }
  // The store opened on a damaged file starts empty, keeps the file aside,
  // logs one line, and works from then on.
  void expectRecovered(const std::string& damagedBytes, bool directory = false) {
    lines.clear();
    const fs::path aside = GetParam().quarantined(path, log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept it as"), std::string::npos) << lines[0];
    ASSERT_FALSE(aside.empty());
    if (directory)
      EXPECT_TRUE(fs::is_directory(aside));
    else
      EXPECT_TRUE(fileText(aside) == damagedBytes);  // (binary: not printed)
    EXPECT_EQ(GetParam().get(path, log, "key1"), "<missing>");
    GetParam().put(path, log, "after", "kept");
    lines.clear();
    EXPECT_EQ(GetParam().get(path, log, "after"), "kept");
    EXPECT_TRUE(lines.empty());
  }

  test::TempDir dir;
  fs::path path;
  Log log;
  std::vector<std::string> lines;
};

TEST_P(Stores, AValueSetIsThereInTheNextLaunch) {
  GetParam().put(path, log, "1", "{\"score\":\"5\"}");
  GetParam().put(path, log, "two", std::string("a\0b", 3));
  EXPECT_EQ(GetParam().get(path, log, "1"), "{\"score\":\"5\"}");
  EXPECT_EQ(GetParam().get(path, log, "two"), std::string("a\0b", 3));
  EXPECT_EQ(GetParam().get(path, log, "none"), "<missing>");
  EXPECT_TRUE(lines.empty());
}

TEST_P(Stores, AGarbageFileIsKeptAsideAndTheStoreStartsEmpty) {
  std::mt19937 rng(3);
  std::string garbage(8192, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  writeFile(path, garbage);
  expectRecovered(garbage);
}

TEST_P(Stores, ATruncatedDatabaseIsKeptAside) {
  fillSeveralPages();
  for (std::uintmax_t keep : {fs::file_size(path) / 2, std::uintmax_t{3000}}) {
    fs::resize_file(path, keep);
    expectRecovered(fileText(path));
    fs::remove(path);
    fillSeveralPages();
  }
}

TEST_P(Stores, ADatabaseOfAnotherShapeIsKeptAside) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE prefs(x); CREATE TABLE secure(x);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  expectRecovered(fileText(path));
}

TEST_P(Stores, AFileThatCannotBeOpenedStaysWhereItIs) {
  // Whatever stands at the path cannot be opened as a file: a folder does this
  // even for root, who reads every file whatever its mode. It may well hold
  // what the player had, so it is neither moved nor written over.
  fs::create_directory(path);
  writeFile(path / "inside", "x");
  lines.clear();
  EXPECT_TRUE(GetParam().quarantined(path, log).empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("left as it is"), std::string::npos) << lines[0];
  GetParam().put(path, log, "after", "kept");
  EXPECT_EQ(fileText(path / "inside"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  if (::geteuid() != 0) {
    fs::remove_all(path);
    fillSeveralPages();
    const std::string bytes = fileText(path);
    fs::permissions(path, fs::perms::none);
    EXPECT_TRUE(GetParam().quarantined(path, log).empty());
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fileText(path), bytes);
  }
}

TEST_P(Stores, AFileLockedByAnotherProcessIsLeftAlone) {
  GetParam().put(path, log, "key1", "sound");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  lines.clear();
  EXPECT_TRUE(GetParam().quarantined(path, log).empty());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(GetParam().get(path, log, "key1"), "sound");
}

INSTANTIATE_TEST_SUITE_P(Persistence, Stores, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// Both stores behind one face, for the case each must meet.
TEST(LockedStore, AWriteItCannotMakeWaitsInMemoryAndGoesWithTheNextOneItCan) {
  test::TempDir dir;
  for (bool secure : {false, true}) {
    const auto path = dir.path() / (secure ? "secure.sqlite" : "prefs.sqlite");
    Logged l;
    std::unique_ptr<SqlitePreferences> prefs;
    std::unique_ptr<SqliteSecureStore> store;
    auto put = [&](const std::string& k, const std::string& v) {
      if (secure)
        store->set(k, v);
      else
        prefs->setString(k, v);
    };
    auto get = [&](const std::string& k) { return secure ? store->get(k) : prefs->getString(k); };
    auto waiting = [&] { return secure ? store->waiting() : prefs->waiting(); };
    auto open = [&] {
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
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    put("a", "2");
    put("b", "3");
    EXPECT_EQ(waiting(), 2u);
    EXPECT_EQ(get("a"), "2");
    EXPECT_EQ(l.lines.size(), 1u);  // said once, not at every write
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    put("c", "4");
    EXPECT_EQ(waiting(), 0u);
    EXPECT_EQ(l.lines.size(), 2u);  // and once more when they are written
    open();
    EXPECT_EQ(get("a"), "2");
    EXPECT_EQ(get("b"), "3");
    EXPECT_EQ(get("c"), "4");
  }
}

}  // namespace
}  // namespace vortiga
