#pragma once
// The preferences store on SQLite. Entries are cached in memory for reads;
// every write is committed with a full sync before it returns, so it survives
// a crash or a power cut the moment the call is back.
#include <filesystem>
#include <memory>

#include "platform/services/memory_preferences.h"
#include "platform/services/sqlite_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vortiga {

class Log;

class SqlitePreferences : public MemoryPreferences {
 public:
  // Opens (or creates) the store at `path`. A file that cannot be opened or is
  // corrupt is moved aside under a new name (never deleted), one line is logged,
  // and the store starts empty. A file that another process holds locked is
  // left alone: one line is logged and this store keeps its entries in memory.
  SqlitePreferences(std::filesystem::path path, Log& log);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void save() override {}

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file was moved, if one was found at open.
  const std::filesystem::path& quarantined() const { return quarantined_; }

 protected:
  // One SQLite transaction for the outermost scope; a commit that fails rolls
  // back and reloads the entries from the file, so memory holds what is kept.
  void begin() override;
  bool commit() override;
  void rollback() override;

 private:
  sqlite_file::Open open();
  void close();
  bool loadAll();
  void write(const Entry& e);
  bool exec(const char* sql, std::string_view what);
  void reload();

  std::filesystem::path path_;
  std::filesystem::path quarantined_;
  Log& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

}  // namespace vortiga
