#pragma once
// Web addresses built from a base, path segments and query values. Every query
// key and value is percent-encoded as UTF-8 bytes, keeping only the RFC 3986
// unreserved characters (letters, digits, "-", ".", "_", "~"), so a text with
// spaces, Cyrillic, "?" or "&" reaches the other side exactly as it was.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vortiga {

std::string percentEncode(std::string_view text);
// The bytes behind a percent-encoded text ("+" stays "+"); nothing for a "%"
// not followed by two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view text);

class WebAddress {
 public:
  // `base` is a scheme and host, perhaps with a path ("https://example.org/a").
  explicit WebAddress(std::string_view base) : base_(base) {}
  // Appends a path ("/share.php"), as given.
  WebAddress& path(std::string_view p);
  // Adds key=value to the query, both percent-encoded.
  WebAddress& query(std::string_view key, std::string_view value);
  std::string str() const;

 private:
  std::string base_;
  std::vector<std::pair<std::string, std::string>> query_;
};

}  // namespace vortiga
