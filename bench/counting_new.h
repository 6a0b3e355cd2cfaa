#pragma once
// Counts the heap allocations of a benchmark program: operator new is replaced
// for the whole program, so include this in the program's one source file.
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline std::uint64_t newCalls = 0;
}  // namespace bench

// The replacements pair operator new with malloc and delete with free, which
// the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++bench::newCalls;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
