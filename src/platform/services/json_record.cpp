/*
 * Turns name and text pairs into one JSON object and back, through a JSON type that keeps
 * insertion order.
 */
#include "platform/services/json_record.h"

#include <nlohmann/json.hpp>

namespace vortiga {

std::string writeJsonRecord(const JsonRecord& record) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // A repeated name overwrites the earlier value but keeps its first position: a=1, b=2, a=3 gives
  // a=3, b=2.
  for (const auto& [name, value] : record) j[name] = value;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<JsonRecord> readJsonRecord(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (!j.is_object()) return std::nullopt;  // also a parse error (discarded value)
  JsonRecord out;
  out.reserve(j.size());
  for (auto& [name, value] : j.items()) {
    if (value.is_string()) out.emplace_back(name, value.get<std::string>());
  }
  return out;
}

}  // namespace vortiga
