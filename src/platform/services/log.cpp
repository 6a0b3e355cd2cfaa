/*
 * Routes each message to the sink even when quiet; quiet mode silences only stderr.
 */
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

}  // namespace vortiga
