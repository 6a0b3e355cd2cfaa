#include "platform/services/json_record.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vortiga {

std::string writeJsonRecord(const JsonRecord& record) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // A repeated name overwrites the earlier value but keeps its first position: a=1, b=2, a=3 gives
  // a=3, b=2.
  for (const auto& [name, value] : record) j[name] = value;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {
// Finds where and why a text fails to parse as JSON; builds nothing.
struct ProblemFinder {
  using json = nlohmann::json;
  std::size_t position = 0;
  std::string reason;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) {
    position = at;
    // The library's own message quotes the input: only its kind is kept.
    const std::string what = e.what();
    if (e.id == 406)
      reason = "a number out of range";
    else if (what.find("UTF-8") != std::string::npos)
      reason = "invalid UTF-8";
    else if (what.find("control character") != std::string::npos)
      reason = "a control character in a text";
    else if (what.find("end of input") != std::string::npos)
      reason = "the text ends too soon";
    else
      reason = "a syntax error";
    return false;
  }
};
}  // namespace

std::string jsonObjectProblem(std::string_view text) {
  ProblemFinder finder;
  if (!nlohmann::json::sax_parse(text.begin(), text.end(), &finder)) {
    // The position counts the bytes read, the one that failed included.
    const std::size_t at = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
      column = text[i] == '\n' ? 1 : column + 1;
      line += text[i] == '\n';
    }
    return finder.reason + " at line " + std::to_string(line) + ", column " +
           std::to_string(column);
  }
  if (!nlohmann::json::parse(text.begin(), text.end(), nullptr, false).is_object())
    return "the text is valid JSON but not an object";
  return "";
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
