#pragma once
// The stores of the browser build: the SQLite stores in the data directory,
// which lives in memory while the page runs, written back to IndexedDB after
// every write. A write is in the page's memory when it returns and reaches
// IndexedDB a moment later (see page_bridge.h).
#include <memory>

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
    web::persist();
  }
  void setFloat(std::string_view key, float value) override {
    store_->setFloat(key, value);
    web::persist();
  }
  void setString(std::string_view key, std::string_view value) override {
    store_->setString(key, value);
    web::persist();
  }
  bool hasKey(std::string_view key) const override { return store_->hasKey(key); }
  void deleteKey(std::string_view key) override {
    store_->deleteKey(key);
    web::persist();
  }
  void deleteAll() override {
    store_->deleteAll();
    web::persist();
  }
  void save() override {
    store_->save();
    web::persist();
  }
  std::vector<Entry> entries() const override { return store_->entries(); }

 private:
  std::unique_ptr<Preferences> store_;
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
