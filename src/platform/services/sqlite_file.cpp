#include "platform/services/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/services/log.h"

namespace vortiga::sqlite_file {

namespace {
bool isBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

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

Open fail(sqlite3*& db, int rc) {
  if (db) sqlite3_close(db);
  db = nullptr;
  return isBusy(rc) ? Open::busy : Open::damaged;
}
}  // namespace

void restrictMode(const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const auto p = withSuffix(path, suffix);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600)
      ::chmod(p.c_str(), 0600);
  }
}

Open open(const std::filesystem::path& path, const char* schema, const char* shapeCheck,
          bool privateFile, sqlite3*& db) {
  db = nullptr;
  if (privateFile) {
    // Created here with mode 0600 so the file is never readable by others, not
    // even for a moment; SQLite gives its -wal and -shm the same mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    restrictMode(path);
  }
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool sound = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  sqlite3_finalize(check);
  if (!sound) return fail(db, rc == SQLITE_ROW ? SQLITE_CORRUPT : rc);
  // The file is checked before anything is changed, so a damaged one is kept
  // as it was found. (On a sound file the schema only creates what is missing.)
  rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  rc = sqlite3_exec(db, shapeCheck, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                    nullptr);
  if (rc != SQLITE_OK) return fail(db, rc);
  if (privateFile) restrictMode(path);
  return Open::ok;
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

std::filesystem::path openStore(const std::filesystem::path& path, const StoreText& text,
                                const std::function<Open()>& tryOpen,
                                const std::function<void()>& reset, Log& log) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const Open first = tryOpen();
  if (first == Open::ok) return {};
  reset();
  const std::string name = text.what + " " + path.string();
  if (first == Open::busy) {
    log.info(name + " is locked by another process; " + text.busyNote);
    return {};
  }
  auto aside = moveAside(path);
  if (aside.empty()) {
    log.info(name + " could not be read nor moved aside; " + text.freshNote +
             ", nothing will be kept");
    return {};
  }
  if (tryOpen() == Open::ok) {
    log.info(name + " could not be read; kept it as " + aside.string() + " and " + text.freshNote);
    return aside;
  }
  reset();
  log.info(name + " could not be read (kept it as " + aside.string() +
           ") and cannot be created; nothing will be kept");
  return aside;
}

}  // namespace vortiga::sqlite_file
