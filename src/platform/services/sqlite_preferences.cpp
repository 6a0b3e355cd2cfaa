/*
 * Keeps preference entries in memory and writes each change through to one SQLite table. Opening
 * prepares an upsert and a delete statement and loads every row into the map; after that the
 * setters go through write(), which changes memory first and the file second. Nested transactions
 * share one SQLite transaction, opened and closed at the outermost level, and when that one is
 * rolled back the map is rebuilt from the file. With no database open, changes stay in memory.
 */
#include "platform/services/sqlite_preferences.h"

#include <sqlite3.h>

#include <string>

#include "platform/services/log.h"
#include "platform/services/sqlite_file.h"

namespace vortiga {

namespace {
// The value column has no declared type, so SQLite keeps the integer, real or text just as it was
// bound. The kind numbers are part of the file format: write() stores the enum's number and
// loadAll() reads 0 as Int and 1 as Float.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)),"
    " value)";
// LIMIT 0 reads no rows, yet preparing the statement still fails when a column is missing.
constexpr const char* kShape = "SELECT key, kind, value FROM prefs LIMIT 0";
}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path path, Log& log)
    : path_(std::move(path)), log_(log) {
  // A damaged file is kept aside with its side files; never delete what the player had.
  quarantined_ = sqlite_file::openStore(
      path_,
      {"preferences store", "this launch keeps its entries in memory only",
       "started with defaults"},
      [this] { return open(); },
      [this] {
        close();
        // A load that failed half-way has already put some rows here.
        map_.clear();
      },
      log_);
}

SqlitePreferences::~SqlitePreferences() {
  close();
}

// Statements are finalized first because sqlite3_close refuses to close a connection that still
// has some. The null pointers make a second call harmless and turn later file writes into no-ops.
void SqlitePreferences::close() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (erase_) sqlite3_finalize(erase_);
  if (db_) sqlite3_close(db_);
  upsert_ = erase_ = nullptr;
  db_ = nullptr;
}

bool SqlitePreferences::exec(const char* sql, std::string_view what) {
  if (!db_) return false;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  log_.info("preferences store: " + std::string(what) + " failed: " + sqlite3_errmsg(db_));
  return false;
}

void SqlitePreferences::reload() {
  map_.clear();
  if (db_ && !loadAll()) log_.info("preferences store: the entries could not be read back");
}

void SqlitePreferences::begin() {
  MemoryPreferences::begin();
  // IMMEDIATE takes the write lock now, so a lock conflict shows here and not at the first write.
  if (depth() == 1 && db_ && !exec("BEGIN IMMEDIATE", "starting a transaction")) markFailed();
}

bool SqlitePreferences::commit() {
  // Read before the base class ends its level; begin() sees the outermost level as depth 1 too.
  const bool outermost = depth() == 1;
  bool ok = MemoryPreferences::commit();
  if (!outermost || !db_) return ok;
  // Autocommit is on when no transaction is open, as after a failed BEGIN or when SQLite rolled
  // back by itself on an error such as a full disk. A COMMIT that fails can leave the transaction
  // open, hence the second test below.
  if (ok && !sqlite3_get_autocommit(db_)) ok = exec("COMMIT", "committing a transaction");
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK", "rolling a transaction back");
    reload();
  }
  return ok;
}

void SqlitePreferences::rollback() {
  const bool outermost = depth() == 1;
  MemoryPreferences::rollback();
  if (outermost && db_ && !sqlite3_get_autocommit(db_)) {
    exec("ROLLBACK", "rolling a transaction back");
    reload();
  }
}

sqlite_file::Open SqlitePreferences::open() {
  if (const auto opened = sqlite_file::open(path_, kSchema, kShape, false, db_);
      opened != sqlite_file::Open::ok)
    return opened;
  // A database of another shape (a table without these columns) fails here.
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", -1,
                         &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &erase_, nullptr) != SQLITE_OK)
    return sqlite_file::Open::damaged;
  return loadAll() ? sqlite_file::Open::ok : sqlite_file::Open::damaged;
}

bool SqlitePreferences::loadAll() {
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &q, nullptr) != SQLITE_OK)
    return false;
  int rc;
  while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
    Entry e;
    const unsigned char* k = sqlite3_column_text(q, 0);
    if (!k) continue;
    // The byte count is asked for after the text call, so it measures the UTF-8 form, and it keeps
    // any embedded zero bytes.
    e.key.assign(reinterpret_cast<const char*>(k),
                 static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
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
  // Any other code means the rows stopped early and the map is only partly filled.
  return rc == SQLITE_DONE;
}

void SqlitePreferences::write(const Entry& e) {
  put(e);
  if (!upsert_) return;
  // Binding to a statement that was stepped but not reset fails, so it is reset before and after
  // use.
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(e.kind));
  switch (e.kind) {
    case Kind::Int:
      sqlite3_bind_int64(upsert_, 3, e.intValue);
      break;
    case Kind::Float:
      // Each float fits a double exactly, so 0.1f comes back from loadAll() as the same 0.1f.
      sqlite3_bind_double(upsert_, 3, static_cast<double>(e.floatValue));
      break;
    case Kind::String:
      sqlite3_bind_text(upsert_, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()),
                        SQLITE_TRANSIENT);
      break;
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE) {
    log_.info("preferences store: a write of \"" + e.key + "\" failed: " + sqlite3_errmsg(db_));
    markFailed();
  }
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
  // Deleting a key that has no row also ends in SQLITE_DONE, so it does not count as a failure.
  if (sqlite3_step(erase_) != SQLITE_DONE) {
    log_.info("preferences store: a delete of \"" + std::string(key) +
              "\" failed: " + sqlite3_errmsg(db_));
    markFailed();
  }
  sqlite3_reset(erase_);
}

void SqlitePreferences::deleteAll() {
  MemoryPreferences::deleteAll();
  // Inside a transaction this is undone by a rollback, and reload() then brings the entries back.
  exec("DELETE FROM prefs", "deleting every entry");
}

}  // namespace vortiga
