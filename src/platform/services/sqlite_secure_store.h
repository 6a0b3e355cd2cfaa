#pragma once
// The secure store on SQLite: its own file (mode 0600, and so its -wal and
// -shm, wherever a link leads), apart from the preferences. Every set is
// committed with a full sync before it returns; one the disk does not take is
// kept in memory and written with the next one it takes. Errors go to the log
// only: a read of a missing entry returns "".
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/services/secure_store.h"
#include "platform/services/sqlite_file.h"

namespace vortiga {

class Log;

class SqliteSecureStore : public SecureStore {
 public:
  // Opens (or creates) the store at `path`. A damaged file is moved aside under
  // a new name (never deleted), one line is logged and the store starts empty.
  // A file that cannot be opened, or only read, stays where it is: one line is
  // logged and the store runs on what it could read.
  SqliteSecureStore(std::filesystem::path path, Log& log);
  SqliteSecureStore(const SqliteSecureStore&) = delete;
  SqliteSecureStore& operator=(const SqliteSecureStore&) = delete;

  std::string get(std::string_view key) override;
  void set(std::string_view key, std::string_view value) override;

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file was moved, if one was found at open.
  const std::filesystem::path& quarantined() const { return file_.quarantined(); }
  // How many changes wait for the disk to take them.
  std::size_t waiting() const { return file_.waiting(); }

 private:
  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> values_;
  sqlite_file::StoreFile file_;
};

}  // namespace vortiga
