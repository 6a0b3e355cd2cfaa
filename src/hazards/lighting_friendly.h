#pragma once
// The bolt of the shot skill: it flies right at a constant height and takes off
// the field every object it touches except the cloud ("Player") and objects
// tagged "Immunity"; it flies on, so one bolt can clear a row. Only a new run
// takes it off the field, or a border.
#include "platform/engine/behaviour.h"

namespace vortiga {

class LightingFriendly : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(LightingFriendly)

  // --- editor-set ---------------------------------------------------------------------
  int speed = 10;  // world units per second, to the right

  void onStart() override;
  void onUpdate() override { Move(); }
  void onContact(GameObject& other) override;

  void Move();
  void Respawn();

 private:
  VORTIGA_FIELDS(LightingFriendly, speed)
};

}  // namespace vortiga
