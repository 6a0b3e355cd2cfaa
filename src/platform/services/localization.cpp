/*
 * Looks texts up in an in-memory table that changeLanguage replaces as a whole, then tells the
 * subscribers so they can read the new texts.
 */
#include "platform/services/localization.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/log.h"

namespace vortiga {

Localization::Localization(std::filesystem::path tableDir, Log& log)
    : dir_(std::move(tableDir)), log_(log) {}

std::string Localization::text(std::string_view key) const {
  auto it = table_.find(key);
  return it == table_.end() ? std::string(key) : it->second;
}

std::optional<std::string> Localization::find(std::string_view key) const {
  auto it = table_.find(key);
  if (it == table_.end()) return std::nullopt;
  return it->second;
}

void Localization::changeLanguage(std::string_view code) {
  const auto file = dir_ / (std::string(code) + ".json");
  std::ifstream in(file);
  std::map<std::string, std::string, std::less<>> next;
  if (in) {
    auto j = nlohmann::json::parse(in, nullptr, false);
    // A parse error yields a discarded value, not an exception, and lands in the else branch.
    if (j.is_object()) {
      for (auto& [k, v] : j.items())
        if (v.is_string()) next.emplace(k, v.get<std::string>());
    } else {
      log_.info("localization table " + file.string() + " is not a JSON object");
    }
  } else {
    log_.info("no localization table for \"" + std::string(code) + "\"");
  }
  code_ = std::string(code);
  // Replaced even when loading failed, so no text of the former language remains and keys read as
  // themselves.
  table_ = std::move(next);
  // A copy, so a listener may subscribe or unsubscribe while the round runs.
  auto calls = listeners_;
  for (auto& [token, l] : calls) l();
}

int Localization::subscribe(Listener l) {
  listeners_.emplace_back(nextToken_, std::move(l));
  return nextToken_++;
}

void Localization::unsubscribe(int token) {
  std::erase_if(listeners_, [&](auto& p) { return p.first == token; });
}

}  // namespace vortiga
