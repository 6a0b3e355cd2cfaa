#include "platform/services/localization.h"

#include <nlohmann/json.hpp>

#include "platform/services/bounded_file.h"
#include "platform/services/json_record.h"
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

namespace {
// Far more than the texts of a language need; a larger file is not read.
constexpr std::size_t kMaxTableBytes = 4 << 20;
}  // namespace

std::optional<Localization::Table> Localization::readTable(std::string_view code,
                                                           std::string& problem) const {
  const auto file = dir_ / (std::string(code) + ".json");
  // Read as the settings are: a regular file of a bounded size, opened
  // without blocking (a FIFO there does not hold the start).
  const BoundedFile read = readBoundedFile(file, kMaxTableBytes);
  if (!read.text) {
    problem = file.string() + " " + read.problem;
    return std::nullopt;
  }
  auto j = nlohmann::json::parse(*read.text, nullptr, false);
  if (!j.is_object()) {
    problem = file.string() + " is not a JSON object (" + jsonObjectProblem(*read.text) + ")";
    return std::nullopt;
  }
  Table table;
  for (auto& [k, v] : j.items())
    if (v.is_string()) table.emplace(k, v.get<std::string>());
  return table;
}

void Localization::changeLanguage(std::string_view code) {
  std::string problem;
  auto next = readTable(code, problem);
  if (!next) {
    // One line for it all: the English texts stand in, or the keys themselves.
    std::string ignored;
    if (code != kFallback) next = readTable(kFallback, ignored);
    log_.info("localization table " + problem +
              (next ? "; the English texts are shown" : "; the keys are shown as they are"));
  }
  code_ = std::string(code);
  table_ = next ? std::move(*next) : Table{};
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
