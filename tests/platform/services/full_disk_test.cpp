// The stores on a real full disk and on a read-only one: a small tmpfs mounted
// in a private mount namespace (root only; skipped elsewhere). At every level
// of free space from 0 to 64 KiB no healthy file is set aside and no value is
// lost; what the disk did not take is written once it has room again.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/services/log.h"
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;

class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
    if (::unshare(CLONE_NEWNS) != 0)
      GTEST_SKIP() << "cannot make a private mount namespace: " << std::strerror(errno);
    // Mounts made from here on are seen by this process (and its children) alone.
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0)
        << std::strerror(errno);
    mnt = tmp.path() / "disk";
    fs::create_directory(mnt);
    ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m,mode=0755"), 0)
        << std::strerror(errno);
    mounted = true;
    log.setSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    if (mounted) ::umount2(mnt.c_str(), MNT_DETACH);
  }

  std::uintmax_t freeBytes() const {
    struct statvfs s {};
    ::statvfs(mnt.c_str(), &s);
    return static_cast<std::uintmax_t>(s.f_bavail) * s.f_bsize;
  }
  // Fills the disk, then gives back `bytes` of it.
  void leaveFree(std::uintmax_t bytes) {
    const auto filler = mnt / "filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(4096, 'f');
      while (out.write(block.data(), block.size())) {
      }
    }
    const auto size = fs::file_size(filler);
    fs::resize_file(filler, size > bytes ? size - bytes : 0);
    ASSERT_LE(freeBytes(), bytes + 4096);
  }
  void freeEverything() { fs::remove(mnt / "filler"); }

  // A healthy launch's worth of values, written with room to spare.
  void healthyStores(const fs::path& data) {
    fs::create_directories(data);
    SqlitePreferences prefs(data / "prefs.sqlite", log);
    prefs.setInt("is_first_run", 0);
    prefs.setInt("settingsId", 1);
    prefs.setString("hats", std::string(3000, 'h'));  // a few pages
    SqliteSecureStore secure(data / "secure.sqlite", log);
    secure.set("1", "{\"score\":\"55\"}");
  }

  std::vector<std::string> damaged(const fs::path& data) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().find(".damaged-") != std::string::npos)
        out.push_back(e.path().filename().string());
    return out;
  }

  // Runs the game headless for a second on `data`; returns its exit status and the dump.
  std::pair<int, std::string> launch(const fs::path& data) {
    const auto dump = tmp.path() / "dump.json";  // outside the small disk
    fs::remove(dump);
    const std::string cmd = std::string(VORTIGA_BINARY) + " --headless --seconds 1 --data-dir '" +
                            data.string() + "' --dump-state '" + dump.string() + "' 2>'" +
                            (tmp.path() / "err.txt").string() + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::fileText(dump)};
  }

  test::TempDir tmp;
  fs::path mnt;
  bool mounted = false;
  Log log;
  std::vector<std::string> lines;
};

TEST_F(SmallDisk, AFullDiskLosesNothingAndSetsNothingAside) {
  std::size_t waited = 0;
  for (std::uintmax_t kib = 0; kib <= 64; kib += 4) {
    SCOPED_TRACE(std::to_string(kib) + " KiB free");
    const auto data = mnt / ("data" + std::to_string(kib));
    healthyStores(data);
    leaveFree(kib * 1024);

    // The game launches on what is there: the menu, not the tutorial.
    const auto [status, dump] = launch(data);
    EXPECT_EQ(status, 0);
    EXPECT_NE(dump.find("\"scene\": 1"), std::string::npos) << dump.substr(0, 200);
    EXPECT_EQ(damaged(data), std::vector<std::string>{});

    {
      SqlitePreferences prefs(data / "prefs.sqlite", log);
      SqliteSecureStore secure(data / "secure.sqlite", log);
      EXPECT_EQ(prefs.getInt("settingsId"), 1);
      EXPECT_EQ(prefs.getString("hats"), std::string(3000, 'h'));
      EXPECT_EQ(secure.get("1"), "{\"score\":\"55\"}");
      // Writes the disk may not take are read back all the same...
      prefs.setString("coins", std::string(20000, 'c'));
      prefs.setInt("bestScore", 42);
      secure.set("1", "{\"score\":\"56\"}");
      EXPECT_EQ(prefs.getInt("bestScore"), 42);
      EXPECT_EQ(secure.get("1"), "{\"score\":\"56\"}");
      if (kib == 0) {
        EXPECT_GT(prefs.waiting(), 0u);  // the disk is full indeed
      }
      waited += prefs.waiting() + secure.waiting();
      // ...and reach the file with the first write after room came back.
      freeEverything();
      prefs.setInt("level", 3);
      secure.set("2", "x");
      EXPECT_EQ(prefs.waiting(), 0u);
      EXPECT_EQ(secure.waiting(), 0u);
    }
    lines.clear();
    SqlitePreferences prefs(data / "prefs.sqlite", log);
    SqliteSecureStore secure(data / "secure.sqlite", log);
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(prefs.getInt("is_first_run", 7), 0);
    EXPECT_EQ(prefs.getString("hats"), std::string(3000, 'h'));
    EXPECT_EQ(prefs.getString("coins"), std::string(20000, 'c'));
    EXPECT_EQ(prefs.getInt("bestScore"), 42);
    EXPECT_EQ(prefs.getInt("level"), 3);
    EXPECT_EQ(secure.get("1"), "{\"score\":\"56\"}");
    EXPECT_EQ(secure.get("2"), "x");
    EXPECT_EQ(damaged(data), std::vector<std::string>{});
    fs::remove_all(data);
  }
  std::printf(
      "[ disk     ] 17 levels from 0 to 64 KiB free: %zu changes waited for room, "
      "none lost, nothing set aside\n",
      waited);
}

TEST_F(SmallDisk, WritesWaitingAtCloseAreWrittenIfTheDiskTakesThemThen) {
  const auto data = mnt / "data";
  healthyStores(data);
  leaveFree(0);
  {
    SqlitePreferences prefs(data / "prefs.sqlite", log);
    prefs.setString("coins", std::string(20000, 'c'));
    EXPECT_GT(prefs.waiting(), 0u);
    freeEverything();
  }
  SqlitePreferences prefs(data / "prefs.sqlite", log);
  EXPECT_EQ(prefs.getString("coins"), std::string(20000, 'c'));
}

TEST_F(SmallDisk, AReadOnlyDataDirectoryPlaysWithTheStoredValuesAndSaysNothingWillBeSaved) {
  const auto data = mnt / "data";
  healthyStores(data);
  ASSERT_EQ(::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  const auto [status, dump] = launch(data);
  EXPECT_EQ(status, 0);
  EXPECT_NE(dump.find("\"scene\": 1"), std::string::npos) << dump.substr(0, 200);
  const std::string said = test::fileText(tmp.path() / "err.txt");
  EXPECT_NE(said.find("nothing will be saved"), std::string::npos) << said;

  lines.clear();
  {
    SqlitePreferences prefs(data / "prefs.sqlite", log);
    SqliteSecureStore secure(data / "secure.sqlite", log);
    ASSERT_EQ(lines.size(), 2u);  // one line for each store
    EXPECT_NE(lines[0].find("nothing will be saved"), std::string::npos) << lines[0];
    EXPECT_EQ(prefs.getInt("settingsId"), 1);
    EXPECT_EQ(secure.get("1"), "{\"score\":\"55\"}");
    prefs.setInt("settingsId", 0);  // played with in memory
    EXPECT_EQ(prefs.getInt("settingsId"), 0);
    EXPECT_EQ(lines.size(), 2u);  // and not said again
  }
  ASSERT_EQ(::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  SqlitePreferences prefs(data / "prefs.sqlite", log);
  EXPECT_EQ(prefs.getInt("settingsId"), 1);
  EXPECT_EQ(damaged(data), std::vector<std::string>{});
}

}  // namespace
}  // namespace vortiga
