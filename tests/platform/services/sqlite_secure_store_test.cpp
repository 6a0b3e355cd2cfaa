// The secure store's file is private to its owner, wherever a link leads.
#include "platform/services/sqlite_secure_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/services/log.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using test::Logged;
using test::modeOf;

// Pins the mode 0600 on the secure store's database and on the two files SQLite keeps beside it.
// The mode is checked on a new file, on one loosened between two launches, and on one reached
// through a symbolic link. Each time the stored value is read back, so tightening must not cost
// the contents.
TEST(SecureStoreFile, IsPrivateToItsOwner) {
  test::TempDir dir;
  Log log;
  const fs::path path = dir.path() / "secure.sqlite";
  {
    SqliteSecureStore store(path, log);
    store.set("1", "backup");
    EXPECT_EQ(modeOf(path), 0600u);
    // Looked at while the store is open, since SQLite normally removes both side files when the
    // last connection closes.
    EXPECT_EQ(modeOf(path.string() + "-wal"), 0600u);
    EXPECT_EQ(modeOf(path.string() + "-shm"), 0600u);
  }
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  SqliteSecureStore again(path, log);
  EXPECT_EQ(modeOf(path), 0600u);  // a looser file from elsewhere is tightened
  EXPECT_EQ(again.get("1"), "backup");
}

TEST(SecureStoreFile, IsPrivateWhereverALinkLeads) {
  test::TempDir dir;
  Logged l;
  const auto real = dir.path() / "elsewhere";
  fs::create_directories(real);
  const auto target = real / "secure.sqlite";
  const auto link = dir.path() / "secure.sqlite";
  // Under 022 a file made with ordinary modes is readable by others, so 0600 has to come from the
  // store. The umask belongs to the whole process and is put back at the end.
  const mode_t old = ::umask(022);
  for (bool preexisting : {false, true}) {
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
    // The link must not be replaced by a file of the store's own.
    EXPECT_TRUE(fs::is_symlink(link));
    for (const char* suffix : {"", "-wal", "-shm"})
      EXPECT_EQ(modeOf(target.string() + suffix), 0600u) << suffix << " " << preexisting;
  }
  ::umask(old);
  EXPECT_EQ(SqliteSecureStore(link, l.log).get("1"), "backup");
}

}  // namespace
}  // namespace vortiga
