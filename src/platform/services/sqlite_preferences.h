#pragma once
// The preferences store on SQLite. Entries are cached in memory for reads;
// every write is committed to the file's write-ahead log before it returns, so
// it survives a kill of the process the moment the call is back. The log is
// synced (so the writes survive a power cut too) at save(), by itself two
// seconds after a write (at the next write or syncIfDue()), and as the store
// closes. A write the disk does not take (full, read-only, locked) is kept in
// memory and written with the next one that it takes.
#include <filesystem>

#include "platform/services/memory_preferences.h"
#include "platform/services/sqlite_file.h"

namespace vortiga {

class Log;

class SqlitePreferences : public MemoryPreferences {
 public:
  // Opens (or creates) the store at `path`. A damaged file is moved aside under
  // a new name (never deleted), one line is logged, and the store starts empty.
  // A file that cannot be opened, or only read, stays where it is: one line is
  // logged and the store runs on what it could read. `clock` is what the two
  // seconds are measured on (the system's steady clock unless given).
  SqlitePreferences(std::filesystem::path path, Log& log, sqlite_file::Clock clock = {});
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void save() override;
  void syncIfDue() override { file_.syncIfDue(); }

  const std::filesystem::path& path() const { return path_; }
  // Where a damaged file was moved, if one was found at open.
  const std::filesystem::path& quarantined() const { return file_.quarantined(); }
  // How many changes wait for the disk to take them.
  std::size_t waiting() const { return file_.waiting(); }

 protected:
  // The outermost scope's writes reach the file in one SQLite transaction. A
  // commit is kept when they are in the file, or, when the disk does not take
  // them now, in memory until a later write does (all of them together then).
  void begin() override;
  bool commit() override;
  void rollback() override;

 private:
  void write(const Entry& e);

  std::filesystem::path path_;
  sqlite_file::StoreFile file_;
};

}  // namespace vortiga
