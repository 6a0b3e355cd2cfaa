#include "platform/services/sqlite_secure_store.h"

#include <sqlite3.h>

#include "platform/services/log.h"
#include "platform/services/sqlite_file.h"

namespace vortiga {

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS secure("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value TEXT NOT NULL)";
constexpr const char* kShape = "SELECT key, value FROM secure LIMIT 0";
}  // namespace

SqliteSecureStore::SqliteSecureStore(std::filesystem::path path, Log& log)
    : path_(std::move(path)), log_(log) {
  quarantined_ = sqlite_file::openStore(
      path_, {"secure store", "nothing is kept", "started empty"},
      [this] {
        const auto opened = sqlite_file::open(path_, kSchema, kShape, true, db_);
        if (opened != sqlite_file::Open::ok) return opened;
        return open() ? sqlite_file::Open::ok : sqlite_file::Open::damaged;
      },
      [this] { close(); }, log_);
}

SqliteSecureStore::~SqliteSecureStore() {
  close();
}

bool SqliteSecureStore::open() {
  return sqlite3_prepare_v2(db_, "SELECT value FROM secure WHERE key = ?", -1, &select_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO secure(key, value) VALUES(?, ?)", -1,
                            &upsert_, nullptr) == SQLITE_OK;
}

void SqliteSecureStore::close() {
  if (select_) sqlite3_finalize(select_);
  if (upsert_) sqlite3_finalize(upsert_);
  if (db_) sqlite3_close(db_);
  select_ = upsert_ = nullptr;
  db_ = nullptr;
}

std::string SqliteSecureStore::get(std::string_view key) {
  if (!select_) return {};
  sqlite3_reset(select_);
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::string out;
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) {
    if (const unsigned char* v = sqlite3_column_text(select_, 0))
      out.assign(reinterpret_cast<const char*>(v),
                 static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
  } else if (rc != SQLITE_DONE) {
    log_.info("secure store: a read failed: " + std::string(sqlite3_errmsg(db_)));
  }
  sqlite3_reset(select_);
  return out;
}

void SqliteSecureStore::set(std::string_view key, std::string_view value) {
  if (!upsert_) {
    log_.info("secure store: not open; a write was dropped");
    return;
  }
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(upsert_) != SQLITE_DONE)
    log_.info("secure store: a write failed: " + std::string(sqlite3_errmsg(db_)));
  sqlite3_reset(upsert_);
  // SQLite made the -wal and -shm with the database's mode; keep it so if an
  // older file was looser.
  sqlite_file::restrictMode(path_);
}

}  // namespace vortiga
