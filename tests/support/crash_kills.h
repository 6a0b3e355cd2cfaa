#pragma once
// How many kills the crash tests make: a tenth under the sanitizers, and
// VORTIGA_CRASH_KILLS=N sets each target's count (for a long run).
#include <algorithm>
#include <cstdlib>

namespace vortiga::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kCrashDivisor = 10;
#else
inline constexpr int kCrashDivisor = 1;
#endif

inline int crashKills(int normal) {
  if (const char* n = std::getenv("VORTIGA_CRASH_KILLS"); n && std::atoi(n) > 0)
    return std::atoi(n);
  return std::max(1, normal / kCrashDivisor);
}

}  // namespace vortiga::test
