#pragma once
// Hints that ask for memory a walk will read (or write) a few steps on, so it
// is in the cache by then.
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <cpuid.h>
#define VORTIGA_PREFETCHW_CHECKED 1
#endif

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

// A cache line asked for ahead, to be written: the processor fetches it, and
// takes it from other cores' caches, while this thread goes on. On x86 that is
// PREFETCHW, used where the processor says it has it (the compiler's own
// prefetch for writing is PREFETCHW only in a build for such processors).
inline void prefetchForWrite(const void* p) {
#ifdef VORTIGA_PREFETCHW_CHECKED
  static const bool has = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & (1u << 8)) != 0;
  }();
  if (has) asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p, 1);
#endif
}

// Every cache line of the `bytes` at `p`, to be written.
inline void prefetchLinesForWrite(const void* p, std::size_t bytes) {
  const auto* at = static_cast<const char*>(p);
  for (std::size_t k = 0; k < bytes; k += 64) prefetchForWrite(at + k);
  prefetchForWrite(at + bytes - 1);
}

}  // namespace vortiga
