#pragma once
// What the two SQLite stores share: one database file in WAL mode, opened as
// well as the disk allows, and the changes that could not be written yet.
//
// A committed change is in the file when the commit returns: a kill of the
// process at any moment after that keeps it. Whether the commit also waits
// for the disk (so that a power cut keeps it too) is the store's choice: a
// store that syncs each commit does (the secure store, written at the
// player's asking); one that does not (the preferences, written at every
// death) keeps its commits in the system's cache, in the write-ahead log, and
// makes them durable with one sync at sync() (the game's pause, its close),
// and by itself once the oldest commit not yet synced is kSyncAfter old. A
// power cut then loses at most the commits of those last moments, whole:
// the file stays as a commit left it.
//
// A store keeps every entry in memory; the file is where changes go. Only a
// file that really is damaged (not a database, a failed integrity check, a
// database of another shape) is moved aside, and a fresh one made. A file that
// cannot be opened, or only read (a full disk, a read-only folder, another
// process holding the lock), stays where it is: the store runs on what it
// could read, and a change that cannot be written is kept in memory and
// written with the next change that can (or when the store closes).
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vortiga {
class Log;
}

namespace vortiga::sqlite_file {

struct Shape {
  const char* table;       // the store's one table
  const char* schema;      // creates what is missing
  const char* shapeCheck;  // a statement that fails on a table of another shape
  bool privateFile;        // the file and its -wal/-shm are mode 0600
  bool syncEachCommit;     // every commit waits for the disk (else see sync())
};

// How long a commit may wait in the system's cache before the store syncs it
// by itself, checked at the next commit or syncIfDue().
constexpr std::chrono::milliseconds kSyncAfter{2000};
// The clock that age is measured on: the system's steady clock unless one is
// given (a test's, moved on by hand).
using Clock = std::function<std::chrono::steady_clock::time_point()>;

class StoreFile {
 public:
  // Reads every row of an open database into the store's memory; returns the
  // SQLite result (SQLITE_DONE when every row was read).
  using Load = std::function<int(sqlite3*)>;
  // Writes one change on the file, open for writing (its statements from
  // prepared()); returns the SQLite result of the statement (SQLITE_DONE when
  // it was written).
  using Change = std::function<int(StoreFile&)>;

  // `what` names the store in the log ("preferences store").
  StoreFile(std::filesystem::path path, Shape shape, std::string what, Log& log, Clock clock = {});
  // Writes what is still waiting, if it now can, and closes the file.
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Opens the file at start and reads it with `load`; `forget` empties the
  // store's memory after a read that failed half-way. Anything but a clean
  // open logs one line.
  void open(const Load& load, const std::function<void()>& forget);

  // Writes the change of `key`, with every change still waiting, in one
  // transaction. When that fails the change waits (a later change of the same
  // key replaces it). Returns whether everything is in the file now.
  bool change(const std::string& key, Change write);
  // A change of every entry (emptying the store): what waited is dropped.
  bool changeAll(Change write);

  // A group of changes that reach the file together or not at all: from
  // hold() on, changes only wait; release() writes them, with whatever waited
  // before, in one transaction (false when the disk did not take them: they
  // wait on for the next write); drop() forgets the group's changes and keeps
  // what waited before it.
  void hold();
  bool release();
  void drop();

  // Makes every commit so far durable (one sync of the write-ahead log; the
  // file itself first when it was made in this launch). Nothing to do for a
  // store that syncs each commit, or when nothing was committed since the
  // last one. False when the disk did not take the sync.
  bool sync();
  // sync() when the oldest commit not yet synced is kSyncAfter old.
  void syncIfDue();

  // For a Change: the statement for `sql` (a string that lives as long as the
  // program), prepared once for the open connection and kept for its life,
  // reset and without bindings; SQLite's result of preparing it.
  int prepared(const char* sql, sqlite3_stmt*& out);
  sqlite3* db() const { return db_; }

  // Where a damaged file was moved at open (empty when none was).
  const std::filesystem::path& quarantined() const { return quarantined_; }
  // How many changes wait to be written.
  std::size_t waiting() const { return pending_.size() + (pendingAll_ ? 1 : 0); }
  // Whether changes may reach the file in this launch at all (false when the
  // file could not be read, or only as a frozen copy).
  bool savesChanges() const { return mayWrite_; }

 private:
  enum class Result { ok, damaged, busy, unavailable };
  Result attempt(int mode, int busyMs, const Load* load);
  // The steps of attempt(): the connection in `mode` (a private file made
  // first), the file's check (SQLITE_CORRUPT for damage it finds) and whether
  // the store's table is there; each gives SQLite's code.
  int connect(int mode, int busyMs);
  int check() const;
  int findTable(bool& has) const;
  // Closes the file after a failed step, keeping what went wrong: as `r`, by
  // SQLite's code, or (a step a table of another shape fails) as damage.
  Result fail(int rc, Result r);
  Result failed(int rc);
  Result failedShape(int rc);
  bool openForWriting();
  bool flush();
  bool settle();  // flush, and a line when writing stops or starts again
  int run(const char* sql);  // one cached statement without a result
  // Syncs the file (SQLITE_FCNTL_FILE_POINTER) or its journal
  // (SQLITE_FCNTL_JOURNAL_POINTER) through SQLite's own handle of it: the
  // folder that holds a new journal is synced with its first sync.
  int syncFile(int which);
  void close();
  void note(const std::string& line);
  bool syncDue() const;

  std::filesystem::path path_;
  Shape shape_;
  std::string what_;
  Log& log_;
  Clock clock_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;  // db_ is open for writing, schema in place
  // Commits of db_ do not wait for the disk (a write-ahead log, and a store
  // that does not sync each commit); unsynced_ since when they have not.
  bool lazy_ = false;
  bool unsynced_ = false;
  std::chrono::steady_clock::time_point unsyncedSince_{};
  std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;  // of db_
  // The store was made in this launch and what made it is not yet on the
  // disk: it is written through before the first change is made durable.
  bool madeUnsynced_ = false;
  bool mayWrite_ = true;
  bool failing_ = false;  // the last write failed; its failure was logged
  bool syncFailing_ = false;  // the last sync failed; its failure was logged
  bool othersOnly_ = false;  // the file held other tables and not the store's
  std::string lastError_;
  std::filesystem::path quarantined_;
  Change pendingAll_;
  std::map<std::string, Change> pending_;
  bool held_ = false;
  Change heldAll_;  // what waited when the group began
  std::map<std::string, Change> heldPending_;
};

// Renames the file and its -wal, -shm and -journal to a new name beside it
// ("<name>.damaged-<seconds>[-n]"). Returns the new name, or an empty path when
// the file could not be moved.
std::filesystem::path moveAside(const std::filesystem::path& path);

// Makes the file and its -wal and -shm mode 0600 where they really live (a
// symbolic link is followed to its target, beside which SQLite keeps them).
void restrictMode(const std::filesystem::path& path);

}  // namespace vortiga::sqlite_file
