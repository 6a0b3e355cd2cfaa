#pragma once
// A beaten boss bursts and the field says "Boss beaten!" for a moment. It
// watches the boss's body: its animation's "active" going off while the body
// stays (a boss that leaves with a new run goes at once, and is not beaten).
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class BossBeaten : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BossBeaten)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef body;             // the boss's picture, with its animation "active"
  ObjectRef burst;            // its animation "burst" throws its picture out as pieces
  ObjectRef banner;           // "Boss beaten!"
  ObjectRef sound;            // an audio player
  float burstSeconds = 0.7f;  // real seconds
  float bannerSeconds = 2.0f;

  // --- code-set -----------------------------------------------------------------------
  int beaten = 0;  // bosses beaten on this field

  void onUpdate() override;

 private:
  bool wasOn_ = false;
  FlagWatch active_{"active"};
  double beatenAt_ = -1;  // unscaled clock
  bool down_ = false;     // the burst and the banner were taken down after the last beaten boss

  VORTIGA_FIELDS(BossBeaten, beaten)
};

}  // namespace vortiga
