/*
 * Builds a web address from a base, path pieces and query pairs, and turns text to and from %XX
 * escapes byte by byte.
 */
#include "platform/services/web_address.h"

namespace vortiga {

namespace {
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Unsigned, as a plain char may be negative and would index before kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      // A '+' stays a '+', matching percentEncode, which writes a space as %20.
      out += text[i];
      continue;
    }
    // "%41" passes (2 < 3); "%4" fails the whole decode.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

WebAddress& WebAddress::path(std::string_view p) {
  // Joined as given: no slash added, nothing escaped.
  base_ += p;
  return *this;
}

WebAddress& WebAddress::query(std::string_view key, std::string_view value) {
  // Escaped here, so '&' in a value becomes %26 and str() can join pairs untouched.
  query_.emplace_back(percentEncode(key), percentEncode(value));
  return *this;
}

std::string WebAddress::str() const {
  std::string out = base_;
  // A base already holding '?' continues with '&': "a?x=1" plus y=2 gives "a?x=1&y=2".
  char sep = out.find('?') == std::string::npos ? '?' : '&';
  for (const auto& [k, v] : query_) {
    out += sep;
    out += k;
    out += '=';
    out += v;
    sep = '&';
  }
  return out;
}

}  // namespace vortiga
