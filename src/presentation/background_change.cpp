/*
 * Pulses the opacity of a shadow sprite and switches between background pictures. While isChange
 * is set, onUpdate moves the alpha of c and copies c to the sprite, with isNull giving the
 * direction. Again speeds up whichever fade is running, until that fade reaches its end.
 */
#include "presentation/background_change.h"

#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

namespace {
Sprite* spriteOf(const ObjectRef& r) {
  GameObject* o = r.get();
  return o ? o->sprite() : nullptr;
}
}  // namespace

void BackgroundChange::onStart() {
  if (Sprite* s = spriteOf(imageShadow)) c = s->color;
  isNull = false;
  isAgain = false;
}

void BackgroundChange::onUpdate() {
  if (!isChange) return;
  ChangeFromCurrentPosition(isAgain ? 50.0f : 1.0f);
}

// At speed 1 alpha moves 0.01 a scaled second, so fading from 0.5 to 0 takes 50 seconds; at speed
// 50 it takes one.
void BackgroundChange::ChangeFromCurrentPosition(float speed) {
  // The pulse follows scaled time: it stands while the run is halted.
  const float step = scene().time().deltaTime * 0.01f * speed;
  Sprite* shadow = spriteOf(imageShadow);
  if (isNull) {
    c.a += step;
    if (shadow) shadow->color = c;
    if (c.a >= 0.5f) isAgain = isNull = false;
  } else {
    c.a -= step;
    if (shadow) shadow->color = c;
    if (c.a <= 0.0f) {
      isAgain = false;
      isNull = true;
    }
  }
}

void BackgroundChange::Again() {
  isAgain = true;
  RandomBackground();
}

void BackgroundChange::RandomBackground() {
  const int r = scene().random().range(0, 3);
  for (std::size_t i = 0; i < backgrounds.size(); ++i)
    if (GameObject* o = backgrounds[i].get()) o->setActive(static_cast<int>(i) == r);
}

}  // namespace vortiga
