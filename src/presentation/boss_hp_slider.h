#pragma once
// The boss's health bar: a tap on the boss takes 0.1, and the bar regains 0.4
// a scaled second, so the player has to tap faster than four times a second.
// The first frame that finds it at 0.01 or below ends the fight. It sits on the
// bar's own object, so hiding the bar stops its frame update. It sits below the
// controller, which taps it, and the fight, which it ends through a callback.
#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class BossHpSlider : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BossHpSlider)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef slider;  // the object whose slider's value, 0 to 1, is the boss's health
  // Off() of the boss fight (BossControl), called by the first frame that finds
  // the health at 0.01 or below.
  std::function<void()> bossControl;

  void onUpdate() override;

  // A tap on the boss: health - 0.1. Counts also while the time scale is 0.
  void Take();
  float health() const;
  void setHealth(float h);

 private:
  Slider* bar() const;

  VORTIGA_FIELDS(BossHpSlider, slider, health)
};

}  // namespace vortiga
