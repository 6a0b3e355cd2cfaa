#pragma once
// How a blow on the cloud looks: while it is hurt (a rain hit) or dying, the
// characters on it show their hurt faces; a death throws a burst of pieces
// from it and flashes the field white for a moment (no flash with reduced
// motion: the death's fade is enough). It only watches the cloud's animation
// flags, so nothing of the run depends on it.
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Impact : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Impact)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef cloud;               // its animation: "isHit" and "isDie"
  std::vector<ObjectRef> faces;  // pictures whose art has a "_hurt" twin
  ObjectRef burst;               // its animation "burst" throws its picture out as pieces
  ObjectRef flash;               // a white cover; its animation "flash" fades it
  ObjectRef burstSound;          // an audio player, played with the burst
  float burstSeconds = 0.7f;     // real seconds the burst object stays
  float flashSeconds = 0.35f;

  // --- code-set -----------------------------------------------------------------------
  bool hurt = false;
  double deathAt = -1;  // unscaled clock of the death's first frame, or none

  void onStart() override;
  void onUpdate() override;

 private:
  void showFaces(bool hurtFaces);
  std::vector<std::string> calmArt_;
  FlagWatch isDie_{"isDie"}, isHit_{"isHit"};
  bool down_ = false;  // the burst and the flash were taken down after the last death

  bool dying() const { return deathAt >= 0; }

  VORTIGA_FIELDS(Impact, hurt, dying)
};

}  // namespace vortiga
