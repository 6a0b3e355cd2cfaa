#include "platform/services/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/services/log.h"

namespace vortiga::sqlite_file {

namespace {
// How a file is opened, from the usual way down to a frozen copy.
enum Mode {
  kUsual,      // read-write, created when missing, shared locking
  kExclusive,  // read-write, locked for this process alone: needs no -shm, so it
               // reads and later writes a store on a disk too full for one
  kReadOnly,   // read-only, shared locking
  kFrozen,     // read-only and immutable: what the main file holds, no locks,
               // no side files (a read-only folder)
};

constexpr int kStartBusyMs = 2000;  // another launch finishing a write
constexpr int kRetryBusyMs = 100;   // a store already known to be held

std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix) {
  auto out = p;
  out += suffix;
  return out;
}

std::filesystem::path asideName(const std::filesystem::path& p) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  for (int n = 0;; ++n) {
    auto candidate = p;
    candidate += ".damaged-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec) && !std::filesystem::is_symlink(candidate, ec))
      return candidate;
  }
}

// "file:" URI of a path with immutable=1 (every byte outside the plain set escaped).
std::string frozenUri(const std::filesystem::path& p) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : p.string()) {
    if (std::isalnum(c) || std::strchr("-._~/", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "?immutable=1";
}

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Something is there that a launch may have written: not a missing or empty file.
bool holdsSomething(const std::filesystem::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return ::lstat(p.c_str(), &st) == 0;
  return !S_ISREG(st.st_mode) || st.st_size > 0;
}

std::string why(int rc, const std::filesystem::path& path) {
  std::string text = sqlite3_errstr(rc);
  struct statvfs fs {};
  const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (::statvfs(dir.c_str(), &fs) == 0) {
    if (fs.f_flag & ST_RDONLY)
      text += ", the disk is read-only";
    else if (fs.f_bavail == 0 || fs.f_favail == 0)
      text += ", no space left on the disk";
  }
  return text;
}

// What SQLite wrote to a file it no longer holds open (where a link leads) is
// on the disk.
bool writtenThrough(const std::filesystem::path& path) {
  std::error_code ec;
  auto real = std::filesystem::canonical(path, ec);
  if (ec) real = path;
  const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

int exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}
}  // namespace

void restrictMode(const std::filesystem::path& path) {
  std::error_code ec;
  auto real = std::filesystem::canonical(path, ec);
  if (ec) real = path;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const auto p = withSuffix(real, suffix);
    const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600)
      ::fchmod(fd, 0600);
    ::close(fd);
  }
}

std::filesystem::path moveAside(const std::filesystem::path& path) {
  const auto aside = asideName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) return {};
  // The side files go with it: a journal left beside a fresh file would be
  // replayed into it. If one cannot go, everything moved goes back.
  std::vector<const char*> moved;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const auto side = withSuffix(path, suffix);
    if (!std::filesystem::exists(std::filesystem::symlink_status(side, ec))) continue;
    std::filesystem::rename(side, withSuffix(aside, suffix), ec);
    if (!ec) {
      moved.push_back(suffix);
      continue;
    }
    for (const char* back : moved)
      std::filesystem::rename(withSuffix(aside, back), withSuffix(path, back), ec);
    std::filesystem::rename(aside, path, ec);
    return {};
  }
  return aside;
}

StoreFile::StoreFile(std::filesystem::path path, Shape shape, std::string what, Log& log,
                     Clock clock)
    : path_(std::move(path)),
      shape_(shape),
      what_(std::move(what)),
      log_(log),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

StoreFile::~StoreFile() {
  if (held_) drop();  // a group never released is not kept
  if (waiting() > 0) settle();
  close();
}

void StoreFile::close() {
  for (auto& [sql, q] : statements_) sqlite3_finalize(q);
  statements_.clear();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  writable_ = false;
  lazy_ = false;
  // The last connection's close copies the write-ahead log into the file,
  // syncing both, and removes it. A log left behind (the copy failed) has its
  // commits synced here all the same.
  if (unsynced_) {
    std::error_code ec;
    const auto wal = withSuffix(path_, "-wal");
    const bool left = std::filesystem::exists(wal, ec);
    if (!left || ((!madeUnsynced_ || writtenThrough(path_)) && writtenThrough(wal))) {
      unsynced_ = false;
      madeUnsynced_ = false;
    }
  }
}

int StoreFile::prepared(const char* sql, sqlite3_stmt*& out) {
  for (auto& [text, q] : statements_)
    if (text == sql) {
      sqlite3_reset(q);
      sqlite3_clear_bindings(q);
      out = q;
      return SQLITE_OK;
    }
  out = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(out);
    out = nullptr;
    return rc;
  }
  statements_.emplace_back(sql, out);
  return SQLITE_OK;
}

int StoreFile::run(const char* sql) {
  sqlite3_stmt* q = nullptr;
  int rc = prepared(sql, q);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(q);
  sqlite3_reset(q);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int StoreFile::syncFile(int which) {
  sqlite3_file* f = nullptr;
  const int rc = sqlite3_file_control(db_, "main", which, &f);
  if (rc != SQLITE_OK) return rc;
  return f && f->pMethods ? f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) : SQLITE_IOERR_FSYNC;
}

bool StoreFile::sync() {
  if (!unsynced_) return true;
  if (!db_) {
    close();  // what a connection closed after a failure left is synced there
    return !unsynced_;
  }
  // The file made in this launch first (what the log's pages build on), then
  // the log, which SQLite syncs with the folder that holds it the first time
  // a new log is synced.
  int rc = madeUnsynced_ ? syncFile(SQLITE_FCNTL_FILE_POINTER) : SQLITE_OK;
  if (rc == SQLITE_OK) {
    madeUnsynced_ = false;
    rc = syncFile(SQLITE_FCNTL_JOURNAL_POINTER);
  }
  if (rc != SQLITE_OK) {
    if (!syncFailing_) note("a sync failed (" + why(rc, path_) + "); the next one tries again");
    syncFailing_ = true;
    return false;
  }
  syncFailing_ = false;
  unsynced_ = false;
  return true;
}

bool StoreFile::syncDue() const {
  return unsynced_ && clock_() - unsyncedSince_ >= kSyncAfter;
}

void StoreFile::syncIfDue() {
  if (syncDue()) sync();
}

void StoreFile::note(const std::string& line) {
  log_.info(what_ + " " + path_.string() + ": " + line);
}

StoreFile::Result StoreFile::fail(int rc, Result r) {
  lastError_ = why(rc, path_);
  close();
  return r;
}

StoreFile::Result StoreFile::failed(int rc) {
  return fail(rc, isDamage(rc) ? Result::damaged : isBusy(rc) ? Result::busy : Result::unavailable);
}

StoreFile::Result StoreFile::failedShape(int rc) {
  return (rc & 0xff) == SQLITE_ERROR ? fail(rc, Result::damaged) : failed(rc);
}

int StoreFile::connect(int mode, int busyMs) {
  if (shape_.privateFile && mode == kUsual) {
    // Created here with mode 0600 so the file is never readable by others, not
    // even for a moment; SQLite gives its -wal and -shm the same mode.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    restrictMode(path_);
  }
  const int flags = mode == kUsual       ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                    : mode == kExclusive ? SQLITE_OPEN_READWRITE
                    : mode == kReadOnly  ? SQLITE_OPEN_READONLY
                                         : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  const std::string name = mode == kFrozen ? frozenUri(path_) : path_.string();
  const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyMs);
  return mode == kExclusive ? exec(db_, "PRAGMA locking_mode=EXCLUSIVE") : SQLITE_OK;
}

int StoreFile::check() const {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &q, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(q);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(q, 0) : nullptr;
  const bool sound = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  sqlite3_finalize(q);
  if (rc != SQLITE_ROW) return rc;
  return sound ? SQLITE_OK : SQLITE_CORRUPT;
}

int StoreFile::findTable(bool& has) const {
  sqlite3_stmt* q = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                              -1, &q, nullptr);
  if (rc != SQLITE_OK) return rc;
  sqlite3_bind_text(q, 1, shape_.table, -1, SQLITE_STATIC);
  rc = sqlite3_step(q);
  sqlite3_finalize(q);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
  has = rc == SQLITE_ROW;
  return SQLITE_OK;
}

StoreFile::Result StoreFile::attempt(int mode, int busyMs, const Load* load) {
  close();
  const bool writing = mode == kUsual || mode == kExclusive;
  int rc = connect(mode, busyMs);
  if (rc != SQLITE_OK) return failed(rc);
  // The file is checked before anything is changed, so a damaged one is kept
  // as it was found. An empty one (a store about to be made) holds nothing to check.
  struct stat st {};
  const bool noBytes = ::stat(path_.c_str(), &st) == 0 && st.st_size == 0;
  const bool empty = noBytes && S_ISREG(st.st_mode);
  if (!empty && (rc = check()) != SQLITE_OK) return failed(rc);
  bool hasTable = false;
  if ((rc = findTable(hasTable)) != SQLITE_OK) return failed(rc);
  // A database of something else, without the store's table: it is taken on,
  // the table made beside the others, and open() says so.
  othersOnly_ = false;
  if (!hasTable) {
    sqlite3_stmt* q = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1",
                                 -1, &q, nullptr)) != SQLITE_OK)
      return failed(rc);
    rc = sqlite3_step(q);
    sqlite3_finalize(q);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
    othersOnly_ = rc == SQLITE_ROW;
  }

  // A store made now, in an empty file, holds nothing a crash could lose: its
  // table and its journal mode are written without waiting for the disk at
  // each step (eight waits for those two transactions), then written through
  // once before the first change is committed to it (flush), and not at all
  // in a launch that keeps nothing in it. Cut short, it is made again at the
  // next launch, or set aside as damaged and made anew: nothing is lost.
  const bool making = writing && !hasTable && noBytes;
  if (making && (rc = exec(db_, "PRAGMA synchronous=OFF")) != SQLITE_OK) return failed(rc);
  if (writing && (rc = exec(db_, shape_.schema)) != SQLITE_OK) return failedShape(rc);
  if (hasTable || writing) {
    // A table of the store's name but of another shape fails here.
    if ((rc = exec(db_, shape_.shapeCheck)) != SQLITE_OK) return failedShape(rc);
  }
  bool wal = false;
  if (writing) {
    // A store opened for this process alone may stay in its old journal mode
    // when the disk is too full to change it; writes are as durable either way.
    sqlite3_stmt* q = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &q, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(q)) == SQLITE_ROW) {
      const unsigned char* m = sqlite3_column_text(q, 0);
      wal = m && sqlite3_stricmp(reinterpret_cast<const char*>(m), "wal") == 0;
      rc = SQLITE_OK;
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_OK && mode == kUsual) return failed(rc);
    // In a write-ahead log a commit that does not wait for the disk is still
    // whole after a kill or a power cut, and kept after a kill; the log is
    // synced at sync(). A rollback journal keeps waiting at each commit.
    const bool lazy = wal && !shape_.syncEachCommit;
    if ((rc = exec(db_, lazy ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL")) !=
        SQLITE_OK)
      return failed(rc);
    wal = lazy;
  }
  if (load && (hasTable || writing) && (rc = (*load)(db_)) != SQLITE_DONE) return failedShape(rc);
  if (shape_.privateFile) restrictMode(path_);
  writable_ = writing;
  lazy_ = wal;
  if (making) madeUnsynced_ = true;
  return Result::ok;
}

void StoreFile::open(const Load& load, const std::function<void()>& forget) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  const bool existed = holdsSomething(path_);
  const Result first = attempt(kUsual, kStartBusyMs, &load);
  if (first == Result::ok) {
    if (othersOnly_)
      note(std::string("holds other tables and no table ") + shape_.table +
           "; the store's own is added beside them and they are left as they are");
    return;
  }
  forget();
  failing_ = true;  // the line below says it; the first write that fails need not
  if (first == Result::damaged) {
    // Never deleted: what the player had stays beside the fresh file.
    quarantined_ = moveAside(path_);
    if (quarantined_.empty()) {
      mayWrite_ = false;
      note("could not be read nor moved aside; started with defaults, nothing will be kept");
      return;
    }
    if (attempt(kUsual, kStartBusyMs, &load) == Result::ok) {
      failing_ = false;
      note("could not be read; kept it as " + quarantined_.string() + " and started anew");
      return;
    }
    forget();
    note("could not be read (kept it as " + quarantined_.string() + ") and cannot be made now (" +
         lastError_ + "); changes are kept in memory until it can");
    return;
  }

  const std::string reason =
      (first == Result::busy ? "locked by another process: " : "") + lastError_;
  struct stat st {};
  const bool regular = ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (regular && attempt(kExclusive, kRetryBusyMs, &load) == Result::ok) {
    if (writable_) {
      failing_ = false;
      note("cannot be opened as usual (" + reason +
           "); this launch holds it alone, and keeps in memory what the disk does not take");
    } else {
      note("cannot take changes now (" + reason +
           "); they are kept in memory and written once it can");
    }
    return;
  }
  forget();
  if (regular && attempt(kReadOnly, kRetryBusyMs, &load) == Result::ok) {
    note("can only be read (" + reason + "); changes are kept in memory and written once it can");
    return;
  }
  forget();
  if (regular && attempt(kFrozen, kRetryBusyMs, &load) == Result::ok) {
    mayWrite_ = false;
    note("can only be read (" + reason + "); nothing will be saved in this launch");
    return;
  }
  forget();
  if (existed) {
    // What the player had may well be in there: never written over from defaults.
    mayWrite_ = false;
    note("cannot be read (" + reason +
         "); it is left as it is, and this launch starts with defaults and saves nothing");
  } else {
    note("cannot be made (" + reason + "); changes are kept in memory until it can");
  }
}

bool StoreFile::openForWriting() {
  if (attempt(kUsual, kRetryBusyMs, nullptr) == Result::ok) return true;
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      attempt(kExclusive, kRetryBusyMs, nullptr) == Result::ok && writable_)
    return true;
  close();
  return false;
}

bool StoreFile::flush() {
  if (!mayWrite_) return false;
  if (!writable_ && !openForWriting()) return false;
  // A commit that waits for the disk needs the file made in this launch on
  // it first; a lazy one gets it at the sync that makes the commit durable.
  if (madeUnsynced_ && !lazy_) {
    if (const int rc = syncFile(SQLITE_FCNTL_FILE_POINTER); rc != SQLITE_OK) {
      lastError_ = why(rc, path_);
      return false;
    }
    madeUnsynced_ = false;
  }
  sqlite3_busy_timeout(db_, failing_ ? kRetryBusyMs : kStartBusyMs);
  int rc = run("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK && pendingAll_)
    rc = pendingAll_(*this) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it)
    if (it->second(*this) != SQLITE_DONE) rc = SQLITE_ERROR;
  if (rc == SQLITE_OK) rc = run("COMMIT");
  if (rc != SQLITE_OK) {
    lastError_ = why(sqlite3_extended_errcode(db_), path_);
    exec(db_, "ROLLBACK");
    // Opened anew for the next change: a connection that met an I/O error is
    // not trusted to go on.
    close();
    return false;
  }
  pendingAll_ = nullptr;
  pending_.clear();
  if (lazy_) {
    if (!unsynced_) {
      unsynced_ = true;
      unsyncedSince_ = clock_();
    } else if (syncDue()) {
      sync();
    }
  }
  return true;
}

bool StoreFile::settle() {
  const bool wasFailing = failing_;
  const bool done = flush();
  // SQLite makes a new -wal with the database's mode; an older -shm may be looser.
  if (done && shape_.privateFile) restrictMode(path_);
  if (done && wasFailing) {
    failing_ = false;
    note("the changes kept in memory are written");
  } else if (!done && !wasFailing) {
    failing_ = true;
    note("a write failed (" + lastError_ +
         "); changes are kept in memory and written with the next one that succeeds");
  }
  return done;
}

bool StoreFile::change(const std::string& key, Change write) {
  pending_.insert_or_assign(key, std::move(write));
  return held_ || settle();
}

bool StoreFile::changeAll(Change write) {
  pending_.clear();
  pendingAll_ = std::move(write);
  return held_ || settle();
}

void StoreFile::hold() {
  held_ = true;
  heldAll_ = pendingAll_;
  heldPending_ = pending_;
}

bool StoreFile::release() {
  held_ = false;
  heldAll_ = nullptr;
  heldPending_.clear();
  return waiting() == 0 || settle();
}

void StoreFile::drop() {
  held_ = false;
  pendingAll_ = std::move(heldAll_);
  pending_ = std::move(heldPending_);
  heldAll_ = nullptr;
  heldPending_.clear();
}

}  // namespace vortiga::sqlite_file
