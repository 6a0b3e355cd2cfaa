/*
 * Recolours one sprite's material with one of three colour pairs, azure, red or blue, chosen at
 * random.
 */
#include "presentation/change_background.h"

#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

void ChangeBackground::RandomBackground() {
  // Drawn before the sprite check, so a missing picture still uses up a random number.
  const int r = scene().random().range(0, 3);
  GameObject* o = sRender.get();
  Sprite* s = o ? o->sprite() : nullptr;
  if (!s) return;
  // The picture's own material: no other picture changes with it.
  Material& m = s->material;
  // Every branch sets both colours, so nothing of the previous pair remains.
  if (r == 0) {
    m.setColor("_Color", bottom_azure);
    m.setColor("_Color2", top_azure);
  } else if (r == 1) {
    m.setColor("_Color", bottom_red);
    m.setColor("_Color2", top_red);
  } else {
    m.setColor("_Color", bottom_blue);
    m.setColor("_Color2", top_blue);
  }
}

void ChangeBackground::fields(FieldSink& sink) const {
  GameObject* o = sRender.get();
  if (!o || !o->sprite()) return;
  const Color b = o->sprite()->material.getColor("_Color"),
              t = o->sprite()->material.getColor("_Color2");
  sink.field("_Color", Vec3{b.r, b.g, b.b});
  sink.field("_Color2", Vec3{t.r, t.g, t.b});
}

}  // namespace vortiga
