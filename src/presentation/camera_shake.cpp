#include "presentation/camera_shake.h"

#include <cmath>

#include "platform/engine/scene.h"

namespace vortiga {

void CameraShake::onStart() {
  rest = scene().camera().position;
}

bool CameraShake::shaking() const {
  return shake_.read(gameObject().animator());
}

void CameraShake::onUpdate() {
  Vec3 p = rest;
  if (shaking()) {
    // Two unrelated tremors across and down, so the motion never settles into a line.
    const double t = scene().time().time;
    // While the clock stands (a halted run) the tremor is the one worked out last.
    if (!(t == tremorAt_)) {
      tremorAt_ = t;
      tremor_ = {static_cast<float>(std::sin(t * 53.0)),
                 static_cast<float>(std::sin(t * 41.0 + 1.3))};
    }
    p.x += amplitude * tremor_.x;
    p.y += amplitude * 0.8f * tremor_.y;
  }
  scene().camera().position = p;
}

void CameraShake::onDeactivate() {
  // Before onStart() rest has not been read from the camera, so it must not be written back.
  if (started()) scene().camera().position = rest;
}

Vec3 CameraShake::cameraPosition() const {
  return scene().camera().position;
}

}  // namespace vortiga
