#pragma once
// Hints that ask for memory a walk will read a few steps on, so it is in the
// cache by then.
#include <cstddef>

namespace vortiga {

inline void prefetch(const void* p) {
  __builtin_prefetch(p);
#if !defined(__wasm__)
  // Seen by the compiler as a use of the address: without it GCC drops some
  // of these hints.
  asm volatile("" : : "r"(p));
#endif
}

// Every cache line of the `bytes` at `p`.
inline void prefetchLines(const void* p, std::size_t bytes) {
  const auto* at = static_cast<const char*>(p);
  for (std::size_t k = 0; k < bytes; k += 64) prefetch(at + k);
  prefetch(at + bytes - 1);
}

}  // namespace vortiga
