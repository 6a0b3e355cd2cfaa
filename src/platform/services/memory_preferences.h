#pragma once
// Preferences held in memory only, shared by the SQLite store as its cache.
#include <map>

#include "platform/services/preferences.h"

namespace vortiga {

class MemoryPreferences : public Preferences {
 public:
  int getInt(std::string_view key, int defaultValue = 0) const override;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const override;
  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;
  void save() override {}
  std::vector<Entry> entries() const override;
  void writeFailed() override { markFailed(); }

 protected:
  void begin() override;
  bool commit() override;
  void rollback() override;
  // How many transaction scopes are open (0: none).
  int depth() const { return depth_; }
  // A write inside the open transaction failed: it will not commit.
  void markFailed() {
    if (depth_ > 0) failed_ = true;
  }

  const Entry* find(std::string_view key) const;
  void put(Entry e);
  std::map<std::string, Entry, std::less<>> map_;

 private:
  int depth_ = 0;
  bool failed_ = false;  // an inner scope rolled back: the outer one cannot commit
  std::map<std::string, Entry, std::less<>> before_;  // the entries when the outermost began
};

}  // namespace vortiga
