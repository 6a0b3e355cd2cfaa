#pragma once
// Plain records as JSON: one object whose members are all texts, kept in the
// order given. The game's records go through here so that game code never
// sees the JSON library.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vortiga {

using JsonRecord = std::vector<std::pair<std::string, std::string>>;

// The members as JSON strings, in the order given, on one line. Texts that are
// not valid UTF-8 have their bad bytes replaced, so the output is always JSON.
std::string writeJsonRecord(const JsonRecord& record);

// Nothing for an empty text and for text that is not one JSON object. Members
// whose values are not strings are left out; the others keep their order, and
// a name that appears twice keeps its last value.
std::optional<JsonRecord> readJsonRecord(std::string_view text);

// What keeps `text` from being one JSON object, and where: "a number out of
// range at line 1, column 12", "invalid UTF-8 at ...", "the text is valid
// JSON but not an object"; empty when it is one. Never quotes the text.
std::string jsonObjectProblem(std::string_view text);

}  // namespace vortiga
