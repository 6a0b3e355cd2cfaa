#pragma once
// The secure store on SQLite: its own file (mode 0600, and so its -wal and
// -shm), apart from the preferences. Every set is committed with a full sync
// before it returns. Errors go to the log only: a failed read returns "".
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/secure_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vortiga {

class Log;

class SqliteSecureStore : public SecureStore {
 public:
  // Opens (or creates) the store at `path`. A damaged file is moved aside under
  // a new name (never deleted), one line is logged and the store starts empty.
  // A file that another process holds locked is left alone and this store
  // keeps nothing (one line logged).
  SqliteSecureStore(std::filesystem::path path, Log& log);
  ~SqliteSecureStore() override;
  SqliteSecureStore(const SqliteSecureStore&) = delete;
  SqliteSecureStore& operator=(const SqliteSecureStore&) = delete;

  std::string get(std::string_view key) override;
  void set(std::string_view key, std::string_view value) override;

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file was moved, if one was found at open.
  const std::filesystem::path& quarantined() const { return quarantined_; }

 private:
  bool open();
  void close();

  std::filesystem::path path_;
  std::filesystem::path quarantined_;
  Log& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace vortiga
