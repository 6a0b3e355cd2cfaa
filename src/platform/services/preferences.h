#pragma once
// The preferences store: integer, float and text entries by key. Every set is
// durable when it returns. A read of a missing entry, or of an entry of another
// type, yields the caller's default.
#include <string>
#include <string_view>
#include <vector>

namespace vortiga {

class Preferences {
 public:
  enum class Kind { Int, Float, String };
  struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    // False for a stored number of this kind that has no value of its type (an
    // integer beyond 32 bits, say): the key is there, its reads give the default.
    bool fits = true;
  };

  virtual ~Preferences() = default;
  virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string getString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  virtual void deleteAll() = 0;
  // Every write is already on disk when it returns; kept for callers that ask.
  virtual void save() = 0;
  // Every entry, ordered by key.
  virtual std::vector<Entry> entries() const = 0;
};

}  // namespace vortiga
