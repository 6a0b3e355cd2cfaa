#pragma once
// The preferences store: integer, float and text entries by key. Every set is
// kept when it returns, whatever ends the process after that (a kill
// included); a power cut may take the last moments' sets, whole (a
// transaction all or none), unless save() came after them. A read of a
// missing entry, or of an entry of another type, yields the caller's default.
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
  // Makes every write so far survive a power cut too (the file store: one
  // sync). The store does the same by itself a moment after a write, and the
  // game asks for it when it pauses and as it closes.
  virtual void save() = 0;
  // save() when the oldest write not yet made to survive a power cut is a
  // moment old (the file store: two seconds); the frame loop calls it now and
  // then.
  virtual void syncIfDue() {}
  // Every entry, ordered by key.
  virtual std::vector<Entry> entries() const = 0;
  // A write the caller could not make (a value that has no stored form): the
  // open transaction keeps none of its writes, and its commit says false.
  // Outside a transaction there is nothing to undo.
  virtual void writeFailed() = 0;

  // Groups writes so that a crash at any moment leaves either all of them or
  // none. Reads inside see the writes made so far. A scope opened while
  // another is open joins it: only the outermost one commits.
  class Transaction {
   public:
    explicit Transaction(Preferences& prefs) : prefs_(prefs) { prefs_.begin(); }
    ~Transaction() {
      if (!done_) prefs_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Makes the writes lasting; false (and the writes undone) when they could
    // not all be kept. A scope left without commit undoes its writes. (A disk
    // that does not take them now is no reason: the file store keeps them in
    // memory and writes them, all together, with a later write it takes.)
    bool commit() {
      done_ = true;
      return prefs_.commit();
    }

   private:
    Preferences& prefs_;
    bool done_ = false;
  };

 protected:
  // Nesting is counted by the implementations; see Transaction.
  virtual void begin() = 0;
  virtual bool commit() = 0;
  virtual void rollback() = 0;
};

}  // namespace vortiga
