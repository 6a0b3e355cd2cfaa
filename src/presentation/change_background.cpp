/*
 * Recolours one sprite's gradient by writing a randomly drawn pair into its material, in the same
 * two properties that the getters read back.
 */
#include "presentation/change_background.h"

#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

void ChangeBackground::RandomBackground() {
  // Drawn before the sprite check, so the scene's random sequence advances even when there is no
  // picture to colour.
  const int r = scene().random().range(0, 3);
  GameObject* o = sRender.get();
  Sprite* s = o ? o->sprite() : nullptr;
  if (!s) return;
  // The picture's own material: no other picture changes with it.
  Material& m = s->material;
  if (r == 0) {
    m.setColor("_Color", bottom_azure);
    m.setColor("_Color2", top_azure);
  } else if (r == 1) {
    m.setColor("_Color", bottom_red);
    m.setColor("_Color2", top_red);
  } else {
    // Every value other than 0 and 1 lands here, so both colours are set together whatever is
    // drawn.
    m.setColor("_Color", bottom_blue);
    m.setColor("_Color2", top_blue);
  }
}

namespace {
std::optional<Vec3> materialColor(const ObjectRef& picture, std::string_view property) {
  const GameObject* o = picture.get();
  if (!o || !o->sprite()) return std::nullopt;
  const Color c = o->sprite()->material.getColor(property);
  return Vec3{c.r, c.g, c.b};
}
}  // namespace

std::optional<Vec3> ChangeBackground::bottomColor() const {
  return materialColor(sRender, "_Color");
}

std::optional<Vec3> ChangeBackground::topColor() const {
  return materialColor(sRender, "_Color2");
}

}  // namespace vortiga
