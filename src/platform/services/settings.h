#pragma once
// Settings: values the platform or the maker's accounts fix (hosts, ad units,
// links, the protected store's pass phrase, key and IV). Looked up in order:
// the environment (VORTIGA_<KEY> with the key upper-cased, dots as underscores),
// settings.json in the config directory, then the build default.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vortiga {

class Log;

class Settings {
 public:
  Settings() = default;
  // Reads settings.json at `file` if it exists; a damaged file is reported once
  // to the log and ignored.
  void load(const std::filesystem::path& file, Log& log);
  void set(std::string_view key, std::string value) {
    values_.insert_or_assign(std::string(key), std::move(value));
  }
  void setUseEnvironment(bool use) { useEnvironment_ = use; }
  std::string get(std::string_view key, std::string_view fallback = "") const;
  std::optional<std::string> find(std::string_view key) const;
  // A switch: "1", "true", "on" or "yes" is on; anything else, or no value, is off.
  bool isOn(std::string_view key) const;

  // The build defaults of the protected store (a settings file may override them).
  static std::string defaultSecretKey();
  static std::string defaultDesKey();
  static std::string defaultDesIv();
  // Where the game's assets live (VORTIGA_ASSETS overrides the build's folder).
  static std::filesystem::path assetDir();

 private:
  std::map<std::string, std::string, std::less<>> values_;
  bool useEnvironment_ = true;
};

}  // namespace vortiga
