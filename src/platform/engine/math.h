#pragma once
// Small value types of the engine: vectors, rotations, colours.
#include <algorithm>
#include <cmath>

namespace vortiga {

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

// A rotation as a quaternion. All four components 0 is taken as no turn at all,
// like the identity, which is what a spawn with an all-zero rotation expects.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  friend bool operator==(const Quat&, const Quat&) = default;
  static Quat identity() { return {0, 0, 0, 1}; }
  static Quat fromAngleZ(float radians) {
    return {0, 0, std::sin(radians / 2), std::cos(radians / 2)};
  }
  // The turn about the z axis in radians (the only one a 2D game draws).
  float angleZ() const {
    if (x == 0 && y == 0 && z == 0 && w == 0) return 0;
    return 2.0f * std::atan2(z, w);
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// t held in [0, 1]; not a number counts as 0.
inline float clamp01(float t) {
  if (!(t > 0.0f)) return 0.0f;
  return t < 1.0f ? t : 1.0f;
}
// v held in [lo, hi] whatever v is: not a number gives lo (std::clamp would
// let it through).
inline float clampHeld(float v, float lo, float hi) {
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}
// a when `c`, b otherwise, bit for bit, chosen without a jump (read from a
// pair by index): for a choice that goes one way or the other from one object
// of a crowd to the next at random, where a jump would be guessed wrong again
// and again.
inline float pick(bool c, float a, float b) {
  const float both[2] = {b, a};
  return both[c];
}
// a + (b - a) * t with t clamped to [0, 1].
inline float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}

}  // namespace vortiga
