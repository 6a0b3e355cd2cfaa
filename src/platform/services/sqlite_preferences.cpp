#include "platform/services/sqlite_preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <string>

#include "platform/services/log.h"

namespace vortiga {

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)),"
    " value)";

std::filesystem::path asideName(const std::filesystem::path& p) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  for (int n = 0;; ++n) {
    auto candidate = p;
    candidate += ".damaged-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) return candidate;
  }
}
}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path path, Log& log)
    : path_(std::move(path)), log_(log) {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  if (open()) return;
  close();
  // Keep the damaged file (and its journal) aside; never delete what the player had.
  quarantined_ = asideName(path_);
  std::filesystem::rename(path_, quarantined_, ec);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    auto side = path_;
    side += suffix;
    auto sideAside = quarantined_;
    sideAside += suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideAside, ec);
  }
  log_.info("preferences store " + path_.string() + " could not be read; kept it as " +
            quarantined_.string() + " and started with defaults");
  map_.clear();
  if (!open()) {
    close();
    log_.info("preferences store " + path_.string() + " cannot be created; nothing will be kept");
  }
}

SqlitePreferences::~SqlitePreferences() { close(); }

void SqlitePreferences::close() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (erase_) sqlite3_finalize(erase_);
  if (db_) sqlite3_close(db_);
  upsert_ = erase_ = nullptr;
  db_ = nullptr;
}

void SqlitePreferences::exec(const char* sql) {
  if (db_) sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

bool SqlitePreferences::open() {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_busy_timeout(db_, 2000);
  // WAL with FULL sync: a commit is on disk when sqlite3_step returns.
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return false;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(check) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!ok) return false;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", -1,
                         &upsert_, nullptr) != SQLITE_OK)
    return false;
  if (sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &erase_, nullptr) != SQLITE_OK)
    return false;
  loadAll();
  return db_ != nullptr;
}

void SqlitePreferences::loadAll() {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &q, nullptr) != SQLITE_OK) {
    close();
    return;
  }
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    Entry e;
    const unsigned char* k = sqlite3_column_text(q, 0);
    if (!k) continue;
    e.key = reinterpret_cast<const char*>(k);
    switch (sqlite3_column_int(q, 1)) {
      case 0:
        e.kind = Kind::Int;
        e.intValue = static_cast<int>(sqlite3_column_int64(q, 2));
        break;
      case 1:
        e.kind = Kind::Float;
        e.floatValue = static_cast<float>(sqlite3_column_double(q, 2));
        break;
      default: {
        e.kind = Kind::String;
        const unsigned char* v = sqlite3_column_text(q, 2);
        e.stringValue = v ? std::string(reinterpret_cast<const char*>(v),
                                        static_cast<std::size_t>(sqlite3_column_bytes(q, 2)))
                          : std::string();
      }
    }
    put(std::move(e));
  }
  sqlite3_finalize(q);
  if (rc != SQLITE_DONE) {
    map_.clear();
    close();
  }
}

void SqlitePreferences::write(const Entry& e) {
  put(e);
  if (!upsert_) return;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(e.kind));
  switch (e.kind) {
    case Kind::Int:
      sqlite3_bind_int64(upsert_, 3, e.intValue);
      break;
    case Kind::Float:
      sqlite3_bind_double(upsert_, 3, static_cast<double>(e.floatValue));
      break;
    case Kind::String:
      sqlite3_bind_text(upsert_, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()),
                        SQLITE_TRANSIENT);
      break;
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE)
    log_.info("preferences store: a write of \"" + e.key + "\" failed: " + sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
}

void SqlitePreferences::setInt(std::string_view key, int value) {
  write(Entry{std::string(key), Kind::Int, value, 0, {}});
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
  write(Entry{std::string(key), Kind::Float, 0, value, {}});
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
  write(Entry{std::string(key), Kind::String, 0, 0, std::string(value)});
}

void SqlitePreferences::deleteKey(std::string_view key) {
  MemoryPreferences::deleteKey(key);
  if (!erase_) return;
  sqlite3_reset(erase_);
  sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(erase_);
  sqlite3_reset(erase_);
}

void SqlitePreferences::deleteAll() {
  MemoryPreferences::deleteAll();
  exec("DELETE FROM prefs");
}

}  // namespace vortiga
