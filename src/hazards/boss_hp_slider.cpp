// The health bar of presentation/boss_hp_slider.h: the boss fight reads and ends it here.
#include "presentation/boss_hp_slider.h"

#include "hazards/boss_control.h"
#include "platform/engine/scene.h"

namespace vortiga {

Slider* BossHpSlider::bar() const {
  // Without a slider of its own the bar's object is its own slider.
  GameObject* o = slider.get();
  if (!o) o = &gameObject();
  return o->slider();
}

float BossHpSlider::health() const {
  const Slider* s = bar();
  return s ? s->value() : 0.0f;
}

void BossHpSlider::setHealth(float h) {
  if (Slider* s = bar()) s->setValue(h);
}

void BossHpSlider::Take() {
  setHealth(health() - 0.1f);
}

void BossHpSlider::onUpdate() {
  if (!bar()) return;
  if (health() > 0.01f)
    setHealth(health() + 0.4f * scene().time().deltaTime);
  else if (BossControl* c = bossControl.get())
    c->Off();
}

void BossHpSlider::fields(FieldSink& sink) const {
  sink.field("slider", slider.get());
  sink.field("bossControl", bossControl.object());
  sink.field("health", health());
}

}  // namespace vortiga
