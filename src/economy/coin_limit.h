#pragma once
// The coin limit: a balance never exceeds 1,000,000,000, and an addition that
// would pass it is refused whole (no partial addition up to the limit).
#include <cstdint>
#include <optional>

namespace vortiga::coin_limit {

inline constexpr int kMaxValue = 1000000000;

// The balance after adding `count` (0 or more), or nothing when it would pass `maxValue`.
inline std::optional<int> add(int balance, int count, int maxValue = kMaxValue) {
  if (count < 0) return std::nullopt;
  // In 64 bits, so a damaged stored balance cannot make the test overflow.
  if (static_cast<std::int64_t>(maxValue) - count < balance) return std::nullopt;
  return balance + count;
}

// The balance after taking `count` away, or nothing when it would fall below 0.
inline std::optional<int> remove(int balance, int count) {
  const std::int64_t left = static_cast<std::int64_t>(balance) - count;
  if (count < 0 || left < 0) return std::nullopt;
  return static_cast<int>(left);
}

}  // namespace vortiga::coin_limit
