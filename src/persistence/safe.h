#pragma once
// Protected storage: `SafeInt`, an integer whose form in memory differs from
// its value by a random offset, and `SPlayerPrefs`, the facade that hides both
// the name and the value of a preferences entry (salted MD5 name bound to the
// device, DES-CBC value as Base64 of its UTF-16LE text).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/crypto.h"

namespace vortiga {

class Preferences;
class Random;
class Settings;
class Log;

// Holds the two facilities; it has no state or behaviour of its own.
class Safe {
 public:
  Safe() = delete;

  class SafeInt {
   public:
    // Holds 0 (both fields 0); draws nothing.
    SafeInt() = default;
    // Draws the offset from the game's shared random source (the one of the
    // installed SPlayerPrefs configuration); with none installed the offset is 0.
    SafeInt(int value);  // NOLINT(google-explicit-constructor): the game writes `SafeInt x = 5`
    // Draws the offset from `random`.
    SafeInt(int value, Random& random);

    int GetValue() const;
    std::string ToString() const;
    // Both fields become 0; the value then reads 0.
    void Dispose();

    // A fresh offset is drawn for every result.
    friend SafeInt operator+(const SafeInt& f1, const SafeInt& f2);
    friend SafeInt operator-(const SafeInt& f1, const SafeInt& f2);

    // The two fields as they stand in memory (for the state dump and tests).
    std::int32_t storedOffset() const { return offset; }
    std::int32_t storedValue() const { return value; }
    // The state dump shows the true value.
    friend int dumpValue(const SafeInt& s) { return s.GetValue(); }

   private:
    std::int32_t offset = 0;
    std::int32_t value = 0;  // true value + offset, wrapping
  };

  class SPlayerPrefs {
   public:
    SPlayerPrefs() = delete;

    // What the facade works with: installed by the game's boot (and by each
    // test) through a Scope.
    struct Config {
      Preferences* prefs = nullptr;
      Random* random = nullptr;  // the source of SafeInt's offsets
      std::string secretKey;     // 8 lower-case letters, mixed into every stored name
      crypto::DesBlock key{};    // DES key
      crypto::DesBlock iv{};     // DES initialisation vector, the same for every value
      std::string deviceId;
      Log* log = nullptr;  // diagnostics of the facilities built on this one
    };
    // Reads "protected.secretKey", "protected.key" and "protected.iv" (16 hex
    // digits each for key and iv) from the settings, with the build settings as
    // defaults. A malformed setting is named in one log line (never its value)
    // and the build setting is used instead.
    static Config configFrom(Preferences& prefs, Random& random, const Settings& settings,
                             std::string deviceId, Log& log);

    // Installs a configuration for as long as it lives; the one installed
    // before (or none) comes back when it ends. Scopes nest and must end in the
    // reverse order of their start, as blocks and members do.
    class Scope {
     public:
      explicit Scope(Config config);
      Scope(Preferences& prefs, Random& random, const Settings& settings, std::string deviceId,
            Log& log);
      ~Scope();
      Scope(const Scope&) = delete;
      Scope& operator=(const Scope&) = delete;

     private:
      Config config_;
      const Config* previous_;
    };

    // Whether a configuration with a store is installed; without one, reads
    // return defaults and writes do nothing.
    static bool configured();
    // The installed store and log (null when none is installed).
    static Preferences* store();
    static Log* log();

    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    // The text of the entry when it is present, decrypts and is at most
    // `maxChars` characters long; nothing otherwise. An entry too long for
    // that is never decrypted (a damaged one of any size costs nothing).
    static std::optional<std::string> GetShortString(std::string_view key, std::size_t maxChars);
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key);
    static float GetFloat(std::string_view key, float defaultValue);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Every entry of the preferences store, plain ones included.
    static void DeleteAll();
    static void Save();

    // The stored name: MD5 of key name + secretKey + device id, 32 hex digits.
    static std::string md5(std::string_view s);
    // The stored value of a text; nothing when the text is not valid UTF-8.
    static std::optional<std::string> encrypt(std::string_view s);
    // The text of a stored value; nothing for text that is not Base64, a cipher
    // text whose length is not a multiple of 8, invalid padding or UTF-16
    // that does not decode.
    static std::optional<std::string> decrypt(std::string_view s);

    // Decimal texts as the facade writes and reads them: an optional "-" and
    // digits; floats in the invariant form ("." as the point).
    static std::string intText(int value);
    static std::optional<int> parseInt(std::string_view text);
    static std::string floatText(float value);
    static std::optional<float> parseFloat(std::string_view text);

   private:
    friend class Safe::SafeInt;  // draws its offsets from the installed random source
    static const Config* installed_;
    static std::optional<std::string> read(std::string_view key);
    static void write(std::string_view key, std::string_view text);
  };
};

using SafeInt = Safe::SafeInt;
using SPlayerPrefs = Safe::SPlayerPrefs;

}  // namespace vortiga
