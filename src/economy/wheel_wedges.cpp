#include "economy/wheel_wedges.h"

#include <cmath>

namespace vortiga::wheel_wedges {

int under(float pointerDegrees, float wheelDegrees) {
  // The pointer's direction in the wheel's own frame, as the distance turned
  // clockwise from the top edge of wedge 0, in [0, 360). A counter-clockwise
  // turn moves the pointer clockwise over the wedges: wedge i covers
  // [i·45°, (i+1)·45°): on an edge the pointer has entered the wedge beyond it.
  constexpr float kEdgeSlack = 1e-3f;
  const double top = centreDegrees(0) + kWidthDegrees / 2;
  double along = std::fmod(top - (static_cast<double>(pointerDegrees) - wheelDegrees), 360.0);
  if (along < 0) along += 360;
  int i = static_cast<int>(std::floor(along / kWidthDegrees));
  // Just short of an edge by a rounding is on it: the next wedge has been entered.
  if (static_cast<double>(i + 1) * kWidthDegrees - along < kEdgeSlack) ++i;
  return i % kCount;
}

}  // namespace vortiga::wheel_wedges
