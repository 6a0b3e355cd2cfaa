/*
 * Holds texts in an ordered map that lives and dies with the object; get answers an empty string
 * for an absent key, and set replaces what was there.
 */
#pragma once
#include <map>

#include "platform/services/secure_store.h"

namespace vortiga {

// A secure store in memory only, for tests.
class MemorySecureStore : public SecureStore {
 public:
  std::string get(std::string_view key) override {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
  }
  void set(std::string_view key, std::string_view value) override {
    values_.insert_or_assign(std::string(key), std::string(value));
  }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vortiga
