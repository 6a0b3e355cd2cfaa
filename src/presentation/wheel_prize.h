#pragma once
// The wheel celebrates: when it stops and pays, the prize paid shows large
// over the wheel ("+100"), then flies to the balance and shrinks into it, and
// the balance swells once as it lands. With reduced motion the prize shows
// in its place, still, and fades in and out.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class roulette;

class WheelPrize : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(WheelPrize)

  static constexpr double kGrowSeconds = 0.3, kHoldSeconds = 0.9, kFlySeconds = 0.6;
  static constexpr double kPopSeconds = 0.3;
  static constexpr float kLargeSize = 104, kBalanceSize = 36;

  // --- editor-set ---------------------------------------------------------------------
  Ref<roulette> wheel;
  ObjectRef prize;    // a label on a plate over the wheel, clear until a prize is paid
  ObjectRef balance;  // the balance's label, where the prize flies
  Vec2 from;          // the prize's offset over the wheel (reference pixels)
  ObjectRef landSound;  // played as the prize lands in the balance

  // --- code-set -----------------------------------------------------------------------
  int shownPrize = 0;  // the prize celebrated last

  void onActivate() override;
  void onUpdate() override;
  void onDeactivate() override;

 private:
  void finish();
  int seenSpins_ = 0;
  double since_ = -1;  // real time
  Vec2 to_;            // the balance's offset
  float balanceSize_ = 0;
  Vec2 size_;  // the prize's size at its largest
  bool landed_ = false;

  VORTIGA_FIELDS(WheelPrize, shownPrize)
};

}  // namespace vortiga
