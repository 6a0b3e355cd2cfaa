#include "player/health_view.h"

#include "player/controller_character.h"

namespace vortiga {

void HealthView::onUpdate() {
  const ControllerCharacter* c = controller.get();
  if (!c) return;
  // The drops and the snowflake are this view's alone: drawn again only when
  // the health or the freeze changed (a list of drops changed counts too).
  const Shown now{c->hp, static_cast<int>(c->state), drops.size()};
  if (shown_ == now) return;
  shown_ = now;
  for (std::size_t i = 0; i < drops.size(); ++i)
    if (GameObject* d = drops[i].get(); d && d->image())
      d->image()->color = c->hp > 0.5f * static_cast<float>(i) ? full : lost;
  const bool isFrozen = c->state == ControllerCharacter::State::Frozen;
  if (GameObject* f = frozen.get(); f && f->activeSelf() != isFrozen) f->setActive(isFrozen);
}

}  // namespace vortiga
