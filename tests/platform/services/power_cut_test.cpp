// What a power cut leaves of the stores: each file as it stood at its last
// sync (a file never synced is not there). A write survives a kill as soon as
// it returns (the crash tests); a power cut, once save() has made it durable,
// the store has synced by itself two seconds after it (at the next write, or
// at the engine's look now and then), or the store has closed; the secure
// store's sets at once. Whatever the moment, the store the cut leaves opens
// clean and holds each transaction whole or not at all.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/services/log.h"
#include "platform/services/sqlite_file.h"
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/wrapping_vfs.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;

class PowerCut : public ::testing::Test {
 protected:
  PowerCut()
      : data_(fs::canonical(dir_.path())),
        vfs_({[this](const std::string& path, sqlite3_file* f) {
                if (fs::path(path).parent_path() == data_)
                  disk_[fs::path(path).filename().string()] = test::WrappingVfs::contentOf(f);
              },
              [this](const std::string& path) {
                if (fs::path(path).parent_path() == data_)
                  disk_.erase(fs::path(path).filename().string());
              },
              {}}) {}

  // The data folder as a power cut now would leave it, in a folder of its own.
  fs::path cut() {
    const fs::path out = dir_.path() / ("cut" + std::to_string(++cuts_));
    fs::create_directories(out);
    for (const auto& [name, bytes] : disk_) std::ofstream(out / name, std::ios::binary) << bytes;
    return out;
  }
  // The preferences a power cut now would leave; none set aside, nothing logged.
  void expectAfterCut(const std::function<void(SqlitePreferences&)>& check) {
    test::Logged logged;
    SqlitePreferences prefs(cut() / "prefs.sqlite", logged.log);
    EXPECT_TRUE(prefs.quarantined().empty());
    EXPECT_TRUE(logged.lines.empty()) << logged.lines.front();
    check(prefs);
  }

  // A store closed on the disk (`x` = 0), opened again on the test's clock.
  std::unique_ptr<SqlitePreferences> laterLaunch() {
    { SqlitePreferences(data_ / "prefs.sqlite", log_).setInt("x", 0); }
    return std::make_unique<SqlitePreferences>(data_ / "prefs.sqlite", log_,
                                               [this] { return now_; });
  }
  void wait(std::chrono::milliseconds ms) { now_ += ms; }

  test::TempDir dir_;
  fs::path data_;
  std::chrono::steady_clock::time_point now_{};
  std::map<std::string, std::string> disk_;
  test::WrappingVfs vfs_;
  int cuts_ = 0;
  Log log_;
};

TEST_F(PowerCut, KeepsWhatWasSavedOrClosedAndEachTransactionWhole) {
  const fs::path path = data_ / "prefs.sqlite";
  {
    // Made in this launch: a cut before the first save leaves nothing of it, or
    // a store without the transaction's writes, never half of them.
    SqlitePreferences prefs(path, log_);
    prefs.setInt("a", 1);
    {
      Preferences::Transaction t(prefs);
      prefs.setInt("b", 2);
      prefs.setString("c", "three");
      ASSERT_TRUE(t.commit());
    }
    expectAfterCut([](SqlitePreferences& p) { EXPECT_EQ(p.hasKey("b"), p.hasKey("c")); });
    prefs.save();
    expectAfterCut([](SqlitePreferences& p) {
      EXPECT_EQ(p.getInt("a"), 1);
      EXPECT_EQ(p.getInt("b"), 2);
      EXPECT_EQ(p.getString("c"), "three");
    });
    // Not saved yet: the cut keeps the old value or the new one.
    prefs.setInt("a", 10);
    expectAfterCut([](SqlitePreferences& p) {
      EXPECT_TRUE(p.getInt("a") == 1 || p.getInt("a") == 10) << p.getInt("a");
      EXPECT_EQ(p.getInt("b"), 2);
    });
  }
  // Closed: all of it is on the disk.
  expectAfterCut([](SqlitePreferences& p) { EXPECT_EQ(p.getInt("a"), 10); });
  {
    // A later launch's writes, saved, and the earlier ones kept.
    SqlitePreferences prefs(path, log_);
    prefs.setInt("d", 4);
    prefs.deleteKey("b");
    prefs.save();
    expectAfterCut([](SqlitePreferences& p) {
      EXPECT_EQ(p.getInt("d"), 4);
      EXPECT_FALSE(p.hasKey("b"));
      EXPECT_EQ(p.getInt("a"), 10);
    });
  }
}

TEST_F(PowerCut, KeepsWritesTwoSecondsOldAtTheNextWriteOrLook) {
  using std::chrono::milliseconds;
  const milliseconds justShort = sqlite_file::kSyncAfter - milliseconds(1);
  // What makes the store look at the age of its oldest write not yet synced.
  const std::pair<const char*, std::function<void(SqlitePreferences&)>> looks[] = {
      {"the next write", [](SqlitePreferences& p) { p.setInt("next", 1); }},
      {"syncIfDue", [](SqlitePreferences& p) { p.syncIfDue(); }},
  };
  for (const auto& [what, look] : looks) {
    SCOPED_TRACE(what);
    auto prefs = laterLaunch();
    prefs->setInt("a", 1);
    wait(justShort);
    prefs->setInt("b", 2);
    prefs->syncIfDue();
    expectAfterCut([](SqlitePreferences& p) {
      EXPECT_FALSE(p.hasKey("a"));
      EXPECT_EQ(p.getInt("x", -1), 0);
    });
    wait(milliseconds(1));
    look(*prefs);
    expectAfterCut([](SqlitePreferences& p) {
      EXPECT_EQ(p.getInt("a"), 1);
      EXPECT_EQ(p.getInt("b"), 2);
    });
    // The two seconds start again with the first write after that sync.
    wait(milliseconds(500));
    prefs->setInt("c", 3);
    wait(justShort);
    prefs->syncIfDue();
    expectAfterCut([](SqlitePreferences& p) { EXPECT_FALSE(p.hasKey("c")); });
    wait(milliseconds(1));
    look(*prefs);
    expectAfterCut([](SqlitePreferences& p) { EXPECT_EQ(p.getInt("c"), 3); });
    prefs.reset();
    fs::remove(data_ / "prefs.sqlite");
  }
}

TEST_F(PowerCut, TheEngineHasWritesTwoSecondsOldSyncedWithinItsNextSixtyFourFrames) {
  test::Harness h;  // its own store lies elsewhere; the engine is given this one
  auto prefs = laterLaunch();
  h.engine->services().prefs = prefs.get();
  prefs->setInt("a", 1);
  wait(sqlite_file::kSyncAfter - std::chrono::milliseconds(1));
  h.step(128);
  expectAfterCut([](SqlitePreferences& p) { EXPECT_FALSE(p.hasKey("a")); });
  wait(std::chrono::milliseconds(1));
  h.step(64);
  expectAfterCut([](SqlitePreferences& p) { EXPECT_EQ(p.getInt("a"), 1); });
}

TEST_F(PowerCut, KeepsTheSecureStoresSetAsSoonAsItReturns) {
  SqliteSecureStore store(data_ / "secure.sqlite", log_);
  store.set("1", "backup");
  SqliteSecureStore after(cut() / "secure.sqlite", log_);
  EXPECT_EQ(after.get("1"), "backup");
}

}  // namespace
}  // namespace vortiga
