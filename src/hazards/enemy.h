#pragma once
// The base of the drifting hazards and the friendly clouds: each frame they move
// left and then take the bus's hazard speed for the next frame. Rain, snow and
// toxic drops may weave about the height they were spawned at.
#include "player/player.h"

namespace vortiga {

class Enemy : public Player {
 public:
  static constexpr int maxSpeed = 10;
  static constexpr int defaultSpeed = 6;

  // --- code-set -----------------------------------------------------------------------
  float y = 0;           // the height the object weaves about, recorded on activation
  bool isMoveY = false;  // weaving on or off

  void onUpdate() override { Move(); }
  // What onUpdate does, for a crowd of them at once: the clock, the weave and
  // the bus's speed are the same for every one in a frame, so they are read once.
  static void updateTogether(Together<Enemy> crowd);

  // Records the spawn height and lets one object in three weave.
  void RageModeSetRandom();
  // One frame of drift, then the speed update.
  void Move();
  // Returns the instance to its pool (an idle one is destroyed by the pool).
  void Respawn();

 private:
  struct WeaveHeight;
  WeaveHeight* weave_ = nullptr;  // the scene's, found at the first move
  // One frame of drift, with what every drifter reads alike in it.
  void drift(float deltaTime, float weaveHeight, float busSpeed);

  VORTIGA_FIELDS(Enemy, speed, y, isMoveY)
};

}  // namespace vortiga
