#include "platform/services/log.h"

#include <cstdio>

namespace vortiga {

void Log::info(std::string_view line) {
  if (sink_) {
    sink_(line);
    return;
  }
  if (quiet_) return;
  std::fprintf(stderr, "vortiga: %.*s\n", static_cast<int>(line.size()), line.data());
}

std::string excerpt(std::string_view text, std::size_t max) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool plain = c >= 0x20 && c < 0x7f && c != '\\' && c != '"';
    if (out.size() + (plain ? 1 : 4) > max) break;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace vortiga
