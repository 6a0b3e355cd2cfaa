#pragma once
// The counts of the consumables (fast-start charges, life keys): a stored
// integer that an addition may not carry past the range of a 32-bit integer.
#include <cstdint>
#include <limits>

namespace vortiga {

// a + b into `out`, or false (and `out` as it was) when the sum leaves the
// range of a 32-bit integer: such a sum is refused whole.
inline bool addWithin(int a, int b, int& out) {
  const std::int64_t sum = std::int64_t{a} + b;
  if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min()) return false;
  out = static_cast<int>(sum);
  return true;
}

}  // namespace vortiga
