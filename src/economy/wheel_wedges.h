#pragma once
// The prize wheel's wedges: the one table that the wheel's picture (the face's
// wedges and the prize labels on them) and the payout both read. Wedge i is
// centred at 90° - 45°·i of the wheel's own frame (clockwise from the top) and
// spans 45°; its prize names its segment.
#include <array>
#include <cstddef>

namespace vortiga::wheel_wedges {

inline constexpr std::array<int, 8> kPrizes = {25, 50, 100, 25, 250, 50, 100, 75};
inline constexpr int kCount = static_cast<int>(kPrizes.size());
inline constexpr float kWidthDegrees = 360.0f / kCount;

// The centre of wedge i in the wheel's own frame, degrees counter-clockwise from +x.
constexpr float centreDegrees(int i) {
  return 90.0f - static_cast<float>(i) * kWidthDegrees;
}

// The wedge under a pointer that stands at `pointerDegrees` (its direction from
// the wheel's centre) while the wheel is turned by `wheelDegrees` (counter-
// clockwise, the way it spins). A pointer on an edge, to within a thousandth
// of a degree, is in the wedge it entered last: the one the turn brings under it.
int under(float pointerDegrees, float wheelDegrees);

}  // namespace vortiga::wheel_wedges
