#pragma once
// The one random source of the whole game, seedable so a run can be replayed.
// Its sequence is fixed by this code alone (no library distribution), so the
// same seed gives the same run on every machine.
#include <cstdint>

namespace vortiga {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // A real number in [minInclusive, maxInclusive], both ends reachable.
  float range(float minInclusive, float maxInclusive);
  std::uint32_t next();
  std::uint64_t draws() const { return draws_; }

 private:
  std::uint64_t state_ = 0, inc_ = 0;
  std::uint64_t draws_ = 0;
};

}  // namespace vortiga
