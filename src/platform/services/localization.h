#pragma once
// Localized text: one table per language code in assets/locale/<code>.json
// (a flat object of key to text). A missing key reads as the key itself.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortiga {

class Log;

class Localization {
 public:
  Localization(std::filesystem::path tableDir, Log& log);
  // The text for `key` in the current language.
  std::string text(std::string_view key) const;
  // The same, or nothing when the current table has no text for the key.
  std::optional<std::string> find(std::string_view key) const;
  // Loads the table of `code` ("en", "ru", "zh-CN") and notifies the listeners,
  // even when the language was already current. A table that cannot be read
  // (no regular file, too large, not a JSON object) gives the English texts
  // in its place, with one line in the log.
  void changeLanguage(std::string_view code);
  const std::string& language() const { return code_; }

  using Listener = std::function<void()>;
  int subscribe(Listener l);
  void unsubscribe(int token);

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  static constexpr std::string_view kFallback = "en";
  // The table of `code`, or nothing with the reason in `problem`.
  std::optional<Table> readTable(std::string_view code, std::string& problem) const;

  std::filesystem::path dir_;
  Log& log_;
  std::string code_;
  Table table_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextToken_ = 1;
};

}  // namespace vortiga
