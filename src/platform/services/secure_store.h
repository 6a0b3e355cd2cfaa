#pragma once
// The secure store: small texts by key, kept apart from the preferences.
#include <string>
#include <string_view>

namespace vortiga {

class SecureStore {
 public:
  virtual ~SecureStore() = default;
  // The text stored under `key`, or "" when there is none or it cannot be read.
  virtual std::string get(std::string_view key) = 0;
  virtual void set(std::string_view key, std::string_view value) = 0;
};

}  // namespace vortiga
