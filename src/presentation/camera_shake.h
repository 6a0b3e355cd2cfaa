#pragma once
// The camera's animation: while its flag "shake" is set the view trembles a
// little about where the camera stands, on the scaled clock (a paused game
// stands still); when the flag falls the camera is back where it stood.
#include <cmath>

#include "platform/engine/behaviour.h"

namespace vortiga {

class CameraShake : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(CameraShake)

  // --- editor-set ---------------------------------------------------------------------
  float amplitude = 0.12f;  // world units

  // --- code-set -----------------------------------------------------------------------
  Vec3 rest;  // where the camera stands when it does not shake

  void onStart() override;
  void onUpdate() override;
  void onDeactivate() override;

  bool shaking() const;

 private:
  double tremorAt_ = NAN;  // the clock the tremor below was worked out for
  Vec2 tremor_;            // the two sines at that clock
  mutable FlagWatch shake_{"shake"};

  Vec3 cameraPosition() const;

  VORTIGA_FIELDS(CameraShake, amplitude, (shake, shaking), (position, cameraPosition))
};

}  // namespace vortiga
