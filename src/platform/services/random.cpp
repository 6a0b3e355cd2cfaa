/*
 * Produces a repeatable sequence from one 64-bit state, with both range functions drawing through
 * next. Any added or dropped draw shifts all later results for that seed.
 */
#include "platform/services/random.h"

namespace vortiga {

// PCG32 (O'Neill): small, fast and with a well-understood sequence.
void Random::setSeed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period.
  inc_ = (seed << 1u) | 1u;
  next();
  state_ += seed;
  next();
  // The two warm-up calls above are not counted as draws.
  draws_ = 0;
}

std::uint32_t Random::next() {
  ++draws_;
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range uses no draw, so the sequence stays where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
  // Lemire's multiply-and-reject: unbiased without a division in the common case.
  std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // For span 6 the threshold is 2^32 mod 6 = 4, so a product whose low half is 0 to 3 is drawn
    // again. One call may thus add several to draws_.
    const auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(next()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(m >> 32));
}

float Random::range(float minInclusive, float maxInclusive) {
  // 24 random bits over 2^24 - 1 steps reach both ends.
  const float u = static_cast<float>(next() >> 8) / 16777215.0f;
  return minInclusive + (maxInclusive - minInclusive) * u;
}

}  // namespace vortiga
