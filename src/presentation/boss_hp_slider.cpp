#include "presentation/boss_hp_slider.h"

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
  Slider* s = bar();
  if (!s) return;
  if (const float h = s->value(); h > 0.01f)
    s->setValue(h + 0.4f * scene().time().deltaTime);
  else if (bossControl)
    bossControl();
}

}  // namespace vortiga
