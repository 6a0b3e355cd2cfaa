#pragma once
// The one random source of the whole game, seedable so a run can be replayed.
// Its sequence is fixed by this code alone (no library distribution), so the
// same seed gives the same run on every machine.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortiga {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // A real number in [minInclusive, maxInclusive], both ends reachable.
  float range(float minInclusive, float maxInclusive);
  // An index into a list of `size` entries, drawn as range(0, size); 0 for an empty list.
  std::size_t index(std::size_t size) {
    return static_cast<std::size_t>(range(0, static_cast<int>(size)));
  }
  // An entry of a list that is not empty, drawn as index(size).
  template <class T>
  const T& pick(const std::vector<T>& list) {
    return list[index(list.size())];
  }
  std::uint32_t next();
  std::uint64_t draws() const { return draws_; }

 private:
  std::uint64_t state_ = 0, inc_ = 0;
  std::uint64_t draws_ = 0;
};

}  // namespace vortiga
