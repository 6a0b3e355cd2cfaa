#pragma once
// A hostile lightning bolt, tagged "Lighting": it flies left at its own speed
// (not the bus's) and slants by `angle`. Only a new run takes it off the field.
#include "platform/engine/behaviour.h"

namespace vortiga {

class Lighting : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Lighting)

  // --- editor-set ---------------------------------------------------------------------
  int speed = 10;   // world units per second, to the left
  float angle = 0;  // vertical speed in world units per second, positive upwards

  void onStart() override;
  void onUpdate() override { Move(); }
  // What onUpdate does, for a crowd of them at once, the clock read once.
  static void updateTogether(Together<Lighting> crowd);

  void Move();
  void Respawn();

 private:
  void fly(float deltaTime);

  VORTIGA_FIELDS(Lighting, speed, angle)
};

}  // namespace vortiga
