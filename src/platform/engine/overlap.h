#pragma once
// A quick answer to the exact overlap test of two unturned shapes, for the
// pairs whose boxes meet. Box2D's test measures the distance between the
// shapes' cores (a circle's centre, a box without its skin) and says they
// overlap when it is within the two radii; for a circle or an unturned box
// that distance is plain arithmetic. Near the edge the two could round
// differently, so a band around it is left to Box2D: a quick answer is given
// only where Box2D cannot answer otherwise.
#include <algorithm>
#include <cmath>

namespace vortiga::detail {

// A circle (no half extents) or an unturned box, as a core and the skin
// around it: centre, half extents of the core, and the radius.
struct RoundedBox {
  float x, y;
  float halfW, halfH;
  float radius;
};

enum class Overlap { no, yes, unsure };

inline Overlap quickOverlap(const RoundedBox& a, const RoundedBox& b) {
  // In doubles, so the arithmetic here is exact enough that only the band
  // matters; the band grows with the numbers, as a float's rounding does.
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  const double spanX = static_cast<double>(a.halfW) + b.halfW;
  const double spanY = static_cast<double>(a.halfH) + b.halfH;
  const double reach = static_cast<double>(a.radius) + b.radius;
  // Not a number or an infinity anywhere, or a shape turned inside out:
  // Box2D decides.
  if (!std::isfinite(ax + ay + bx + by + spanX + spanY + reach)) return Overlap::unsure;
  if (a.halfW < 0 || a.halfH < 0 || a.radius < 0 || b.halfW < 0 || b.halfH < 0 || b.radius < 0)
    return Overlap::unsure;
  const double gapX = std::max(0.0, std::fabs(ax - bx) - spanX);
  const double gapY = std::max(0.0, std::fabs(ay - by) - spanY);
  const double far =
      std::max(std::max(std::fabs(ax), std::fabs(ay)), std::max(std::fabs(bx), std::fabs(by)));
  const double band = 1e-4 * (1.0 + std::max(far, std::max(std::max(spanX, spanY), reach)));
  const double gap2 = gapX * gapX + gapY * gapY;
  if (reach > band && gap2 < (reach - band) * (reach - band)) return Overlap::yes;
  if (gap2 > (reach + band) * (reach + band)) return Overlap::no;
  return Overlap::unsure;
}

}  // namespace vortiga::detail
