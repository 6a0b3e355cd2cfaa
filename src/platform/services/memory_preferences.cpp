/*
 * Keeps typed entries in an ordered map and gives them nested transactions by snapshot. Setters
 * build a whole Entry and hand it to put, and typed reads go through find and then check the kind.
 * The outermost begin copies the map into before_, inner scopes only move depth_ and failed_, and
 * the last scope to close either drops the copy or puts it back.
 */
#include "platform/services/memory_preferences.h"

namespace vortiga {

// The pointer aims into map_, so it is good only until that entry is erased or the map is cleared
// or restored.
const Preferences::Entry* MemoryPreferences::find(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

void MemoryPreferences::put(Entry e) {
  // The key is copied first because e, including e.key, is moved into the map as the value.
  std::string key = e.key;
  map_.insert_or_assign(std::move(key), std::move(e));
}

int MemoryPreferences::getInt(std::string_view key, int defaultValue) const {
  const Entry* e = find(key);
  // Kinds are not converted: a key set by setFloat reads here as defaultValue.
  return e && e->kind == Kind::Int ? e->intValue : defaultValue;
}

float MemoryPreferences::getFloat(std::string_view key, float defaultValue) const {
  const Entry* e = find(key);
  return e && e->kind == Kind::Float ? e->floatValue : defaultValue;
}

std::string MemoryPreferences::getString(std::string_view key,
                                         std::string_view defaultValue) const {
  const Entry* e = find(key);
  return e && e->kind == Kind::String ? e->stringValue : std::string(defaultValue);
}

void MemoryPreferences::setInt(std::string_view key, int value) {
  Entry e{std::string(key), Kind::Int, value, 0, {}};
  put(std::move(e));
}

void MemoryPreferences::setFloat(std::string_view key, float value) {
  Entry e{std::string(key), Kind::Float, 0, value, {}};
  put(std::move(e));
}

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
  Entry e{std::string(key), Kind::String, 0, 0, std::string(value)};
  put(std::move(e));
}

bool MemoryPreferences::hasKey(std::string_view key) const {
  return find(key) != nullptr;
}

void MemoryPreferences::deleteKey(std::string_view key) {
  auto it = map_.find(key);
  if (it != map_.end()) map_.erase(it);
}

void MemoryPreferences::deleteAll() {
  map_.clear();
}

void MemoryPreferences::begin() {
  if (depth_++ == 0) {
    before_ = map_;
    failed_ = false;
  }
}

bool MemoryPreferences::commit() {
  if (depth_ == 0) return false;
  if (--depth_ > 0) return !failed_;
  if (failed_) {
    // Reached when an inner scope rolled back. For example begin, begin, rollback, commit takes
    // depth_ through 1, 2, 1, 0, and this last commit restores the snapshot and returns false.
    map_ = std::move(before_);
    before_.clear();
    return false;
  }
  before_.clear();
  return true;
}

void MemoryPreferences::rollback() {
  if (depth_ == 0) return;
  failed_ = true;
  if (--depth_ > 0) return;  // the outermost scope undoes everything
  map_ = std::move(before_);
  before_.clear();
}

std::vector<Preferences::Entry> MemoryPreferences::entries() const {
  std::vector<Entry> out;
  out.reserve(map_.size());
  for (auto& [k, e] : map_) out.push_back(e);
  return out;
}

}  // namespace vortiga
