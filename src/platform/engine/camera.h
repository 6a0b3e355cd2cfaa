#pragma once
// The screen in pixels and an orthographic camera over the world.
// Screen points are pixels from the bottom-left corner, y up; viewport points
// are the same in [0, 1].
#include "platform/engine/math.h"

namespace vortiga {

struct Screen {
  int width = 1280;
  int height = 720;
};

struct Camera {
  Vec3 position{0, 0, -10};
  float orthographicSize = 5;  // half the visible height in world units

  float halfWidth(const Screen& s) const {
    return orthographicSize * static_cast<float>(s.width) / static_cast<float>(s.height);
  }
  // z of the result is the camera's z plus the point's z (its distance in front).
  Vec3 viewportToWorld(Vec3 v, const Screen& s) const {
    return {position.x + (v.x * 2 - 1) * halfWidth(s),
            position.y + (v.y * 2 - 1) * orthographicSize, position.z + v.z};
  }
  Vec3 screenToWorld(Vec3 p, const Screen& s) const {
    return viewportToWorld(
        {p.x / static_cast<float>(s.width), p.y / static_cast<float>(s.height), p.z}, s);
  }
  Vec2 worldToScreen(Vec3 w, const Screen& s) const {
    return {((w.x - position.x) / halfWidth(s) + 1) * 0.5f * static_cast<float>(s.width),
            ((w.y - position.y) / orthographicSize + 1) * 0.5f * static_cast<float>(s.height)};
  }
};

}  // namespace vortiga
