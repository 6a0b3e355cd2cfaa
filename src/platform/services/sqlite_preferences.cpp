#include "platform/services/sqlite_preferences.h"

#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/services/log.h"

namespace vortiga {

namespace {
constexpr sqlite_file::Shape kShape{"prefs",
                                    "CREATE TABLE IF NOT EXISTS prefs("
                                    " key TEXT PRIMARY KEY NOT NULL,"
                                    " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)),"
                                    " value)",
                                    "SELECT key, kind, value FROM prefs LIMIT 0", false, false};

// The same kind and value, a float bit for bit (-0 is not 0, a NaN is itself).
bool sameEntry(const Preferences::Entry& a, const Preferences::Entry& b) {
  if (a.kind != b.kind || !a.fits || !b.fits) return false;
  switch (a.kind) {
    case Preferences::Kind::Int:
      return a.intValue == b.intValue;
    case Preferences::Kind::Float:
      return std::bit_cast<std::uint32_t>(a.floatValue) ==
             std::bit_cast<std::uint32_t>(b.floatValue);
    case Preferences::Kind::String:
      return a.stringValue == b.stringValue;
  }
  return false;
}

// A statement's step, and the statement made ready for its next use.
int stepOnce(sqlite3_stmt* q) {
  const int rc = sqlite3_step(q);
  sqlite3_reset(q);
  sqlite3_clear_bindings(q);
  return rc;
}

// One row as the store keeps it. A number this store cannot hold as its type
// (an integer beyond 32 bits, a float beyond a float's range, a text or a null
// in a number's place) is kept as a key whose reads give the default.
Preferences::Entry entryOf(sqlite3_stmt* q) {
  Preferences::Entry e;
  const unsigned char* k = sqlite3_column_text(q, 0);
  e.key.assign(reinterpret_cast<const char*>(k),
               static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
  const int type = sqlite3_column_type(q, 2);
  switch (sqlite3_column_int(q, 1)) {
    case 0: {
      e.kind = Preferences::Kind::Int;
      const sqlite3_int64 v = sqlite3_column_int64(q, 2);
      e.fits = type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
               v <= std::numeric_limits<int>::max();
      if (e.fits) e.intValue = static_cast<int>(v);
      break;
    }
    case 1: {
      e.kind = Preferences::Kind::Float;
      const double v = sqlite3_column_double(q, 2);
      e.fits = (type == SQLITE_FLOAT || type == SQLITE_INTEGER) &&
               (!std::isfinite(v) || std::fabs(v) <= static_cast<double>(FLT_MAX));
      if (e.fits) e.floatValue = static_cast<float>(v);
      break;
    }
    default: {
      e.kind = Preferences::Kind::String;
      const unsigned char* v = sqlite3_column_text(q, 2);
      if (v)
        e.stringValue.assign(reinterpret_cast<const char*>(v),
                             static_cast<std::size_t>(sqlite3_column_bytes(q, 2)));
    }
  }
  return e;
}
}  // namespace

SqlitePreferences::SqlitePreferences(std::filesystem::path path, Log& log, sqlite_file::Clock clock)
    : path_(std::move(path)), file_(path_, kShape, "preferences store", log, std::move(clock)) {
  file_.open(
      [this](sqlite3* db) {
        sqlite3_stmt* q = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &q, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW)
          if (sqlite3_column_text(q, 0)) put(entryOf(q));
        sqlite3_finalize(q);
        return rc;
      },
      [this] { map_.clear(); });
}

void SqlitePreferences::begin() {
  MemoryPreferences::begin();
  if (depth() == 1) file_.hold();
}

bool SqlitePreferences::commit() {
  const bool outermost = depth() == 1;
  const bool ok = MemoryPreferences::commit();
  if (!outermost) return ok;
  if (!ok) {
    file_.drop();  // an inner scope rolled back: memory is as it was, and so is the file
    return false;
  }
  file_.release();
  return true;
}

void SqlitePreferences::rollback() {
  const bool outermost = depth() == 1;
  MemoryPreferences::rollback();
  if (outermost) file_.drop();
}

void SqlitePreferences::write(const Entry& e) {
  // The cache holds what the file holds (or what waits to be written to it):
  // a set to the value already there has nothing to write. A death's saves
  // set many keys that did not change. It still looks at the age of the
  // oldest write not yet synced, as a write does.
  if (const Entry* was = find(e.key); was && sameEntry(*was, e)) {
    syncIfDue();
    return;
  }
  put(e);
  file_.change(e.key, [e](sqlite_file::StoreFile& file) {
    sqlite3_stmt* q = nullptr;
    const int rc =
        file.prepared("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", q);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(q, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(q, 2, static_cast<int>(e.kind));
    switch (e.kind) {
      case Kind::Int:
        sqlite3_bind_int64(q, 3, e.intValue);
        break;
      case Kind::Float:
        sqlite3_bind_double(q, 3, static_cast<double>(e.floatValue));
        break;
      case Kind::String:
        sqlite3_bind_text(q, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()),
                          SQLITE_STATIC);
        break;
    }
    return stepOnce(q);
  });
}

void SqlitePreferences::save() {
  file_.sync();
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
  file_.change(std::string(key), [k = std::string(key)](sqlite_file::StoreFile& file) {
    sqlite3_stmt* q = nullptr;
    const int rc = file.prepared("DELETE FROM prefs WHERE key = ?", q);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(q, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
    return stepOnce(q);
  });
}

void SqlitePreferences::deleteAll() {
  MemoryPreferences::deleteAll();
  file_.changeAll([](sqlite_file::StoreFile& file) {
    const int rc = sqlite3_exec(file.db(), "DELETE FROM prefs", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? SQLITE_DONE : rc;
  });
}

}  // namespace vortiga
