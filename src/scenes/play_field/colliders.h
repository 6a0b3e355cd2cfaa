#pragma once
// Sensor colliders of the play field's pieces.
#include "platform/engine/components.h"

namespace vortiga::colliders {

inline Collider circle(float radius, int layer) {
  Collider c;
  c.shape = ShapeKind::Circle;
  c.radius = radius;
  c.layer = layer;
  return c;
}

inline Collider box(float w, float h, int layer) {
  Collider c;
  c.shape = ShapeKind::Box;
  c.size = {w, h};
  c.layer = layer;
  return c;
}

}  // namespace vortiga::colliders
