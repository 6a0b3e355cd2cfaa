#pragma once
// The boss's health bar; a tap on the boss lowers it (the controller sees the tap,
// the boss fight reads the health, so it sits below both).
#include "platform/engine/behaviour.h"

namespace vortiga {

class BossHpSlider : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BossHpSlider)
  // health := health - 0.1
  void Take() {
    if (Slider* s = gameObject().slider()) s->setValue(s->value() - 0.1f);
  }
  void fields(FieldSink& sink) const override {
    if (Slider* s = gameObject().slider()) sink.field("health", s->value());
  }
};

}  // namespace vortiga
