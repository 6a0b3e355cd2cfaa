#pragma once
// What the two SQLite stores share: opening a file in WAL mode with full sync
// and checking it, and moving a damaged file aside with its side files.
#include <filesystem>
#include <functional>
#include <string>

struct sqlite3;

namespace vortiga {
class Log;
}

namespace vortiga::sqlite_file {

enum class Open {
  ok,       // open, checked, schema in place
  damaged,  // not a database, corrupt, or cannot be opened at all
  busy,     // another process holds the file locked; it may well be sound
};

// Opens (or creates) the database at `path`, runs PRAGMA quick_check, then
// `schema` and `shapeCheck` (a statement that fails on a database of another
// shape), and only then sets WAL mode with FULL sync (a commit is on disk when
// it returns), so a file found damaged is left as it was. With `privateFile`
// the file and its -wal/-shm are made mode 0600 (a new file is created with
// that mode before SQLite sees it). On failure `db` is null.
Open open(const std::filesystem::path& path, const char* schema, const char* shapeCheck,
          bool privateFile, sqlite3*& db);

// Renames the file and its -wal, -shm and -journal to a new name beside it
// ("<name>.damaged-<seconds>[-n]"). Returns the new name, or an empty path when
// the file could not be moved.
std::filesystem::path moveAside(const std::filesystem::path& path);

// How a store opens at start. `tryOpen` opens the file and readies the store;
// `reset` undoes what a failed try left behind. A sound file opens as it is; a
// busy one is left alone; a damaged one is moved aside (kept, never deleted)
// and a new one made in its place. Anything but a clean open logs one line,
// naming the store as `what` and ending with `busyNote` or `freshNote`.
// Returns the name the damaged file was moved aside as (empty when it was not).
struct StoreText {
  std::string what;       // "preferences store"
  std::string busyNote;   // "this launch keeps its entries in memory only"
  std::string freshNote;  // "started with defaults"
};
std::filesystem::path openStore(const std::filesystem::path& path, const StoreText& text,
                                const std::function<Open()>& tryOpen,
                                const std::function<void()>& reset, Log& log);

// Makes the file and its -wal and -shm, where they exist, mode 0600.
void restrictMode(const std::filesystem::path& path);

}  // namespace vortiga::sqlite_file
