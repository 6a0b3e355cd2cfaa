#pragma once
// The stores of the browser build: the SQLite stores in the data directory,
// which lives in memory while the page runs, written back to IndexedDB after
// every write. A write is in the page's memory when it returns and reaches
// IndexedDB a moment later (see page_bridge.h).
#include <memory>
#include <vector>

#include "platform/services/preferences.h"
#include "platform/services/secure_store.h"
#include "platform/web/page_bridge.h"

namespace vortiga {

class SyncedPreferences : public Preferences {
 public:
  explicit SyncedPreferences(std::unique_ptr<Preferences> store) : store_(std::move(store)) {}
  int getInt(std::string_view key, int defaultValue) const override {
    return store_->getInt(key, defaultValue);
  }
  float getFloat(std::string_view key, float defaultValue) const override {
    return store_->getFloat(key, defaultValue);
  }
  std::string getString(std::string_view key, std::string_view defaultValue) const override {
    return store_->getString(key, defaultValue);
  }
  void setInt(std::string_view key, int value) override {
    store_->setInt(key, value);
    persist();
  }
  void setFloat(std::string_view key, float value) override {
    store_->setFloat(key, value);
    persist();
  }
  void setString(std::string_view key, std::string_view value) override {
    store_->setString(key, value);
    persist();
  }
  bool hasKey(std::string_view key) const override { return store_->hasKey(key); }
  void deleteKey(std::string_view key) override {
    store_->deleteKey(key);
    persist();
  }
  void deleteAll() override {
    store_->deleteAll();
    persist();
  }
  void save() override {
    store_->save();
    persist();
  }
  void syncIfDue() override { store_->syncIfDue(); }
  std::vector<Entry> entries() const override { return store_->entries(); }
  void writeFailed() override { store_->writeFailed(); }

 protected:
  // Each scope opens one of the store's own, so its nesting is the store's;
  // the writes go on to IndexedDB once the outermost scope has ended.
  void begin() override { open_.push_back(std::make_unique<Transaction>(*store_)); }
  bool commit() override {
    if (open_.empty()) return false;
    const bool kept = open_.back()->commit();
    open_.pop_back();
    persist();
    return kept;
  }
  void rollback() override {
    if (open_.empty()) return;
    open_.pop_back();  // its scope ends without a commit: the store undoes it
    persist();
  }

 private:
  void persist() {
    if (open_.empty()) web::persist();
  }
  std::unique_ptr<Preferences> store_;
  std::vector<std::unique_ptr<Transaction>> open_;
};

class SyncedSecureStore : public SecureStore {
 public:
  explicit SyncedSecureStore(std::unique_ptr<SecureStore> store) : store_(std::move(store)) {}
  std::string get(std::string_view key) override { return store_->get(key); }
  void set(std::string_view key, std::string_view value) override {
    store_->set(key, value);
    web::persist();
  }

 private:
  std::unique_ptr<SecureStore> store_;
};

}  // namespace vortiga
