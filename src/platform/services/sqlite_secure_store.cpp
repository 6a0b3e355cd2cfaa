/*
 * Keeps every entry in a map that answers reads, and copies changes to one SQLite table through
 * StoreFile. The constructor fills the map from the file. A set changes the map first, then hands
 * StoreFile a closure that writes the row, at once or later.
 */
#include "platform/services/sqlite_secure_store.h"

#include <sqlite3.h>

#include "platform/services/log.h"

namespace vortiga {

namespace {
constexpr sqlite_file::Shape kShape{"secure",
                                    "CREATE TABLE IF NOT EXISTS secure("
                                    " key TEXT PRIMARY KEY NOT NULL,"
                                    " value TEXT NOT NULL)",
                                    "SELECT key, value FROM secure LIMIT 0", true, true};

// SQLite's byte count keeps text with a NUL inside whole.
std::string textOf(sqlite3_stmt* q, int column) {
  const unsigned char* v = sqlite3_column_text(q, column);
  return v ? std::string(reinterpret_cast<const char*>(v),
                         static_cast<std::size_t>(sqlite3_column_bytes(q, column)))
           : std::string();
}
}  // namespace

SqliteSecureStore::SqliteSecureStore(std::filesystem::path path, Log& log)
    : path_(std::move(path)), file_(path_, kShape, "secure store", log) {
  file_.open(
      [this](sqlite3* db) {
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM secure", -1, &q, nullptr);
        if (rc != SQLITE_OK) return rc;
        // Any code but SQLITE_DONE tells StoreFile that the read stopped early.
        while ((rc = sqlite3_step(q)) == SQLITE_ROW)
          values_.insert_or_assign(textOf(q, 0), textOf(q, 1));
        sqlite3_finalize(q);
        return rc;
      },
      [this] { values_.clear(); });
}

std::string SqliteSecureStore::get(std::string_view key) {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

void SqliteSecureStore::set(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  // The closure owns copies, since it may run after the caller's views are gone.
  file_.change(std::string(key), [k = std::string(key),
                                  v = std::string(value)](sqlite_file::StoreFile& file) {
    sqlite3_stmt* q = nullptr;
    int rc = file.prepared("INSERT OR REPLACE INTO secure(key, value) VALUES(?, ?)", q);
    if (rc != SQLITE_OK) return rc;
    // SQLITE_STATIC makes SQLite keep only the pointers; k and v outlive the step, and the
    // bindings are cleared before returning.
    sqlite3_bind_text(q, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    sqlite3_bind_text(q, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    rc = sqlite3_step(q);
    sqlite3_reset(q);
    sqlite3_clear_bindings(q);
    return rc;
  });
}

}  // namespace vortiga
