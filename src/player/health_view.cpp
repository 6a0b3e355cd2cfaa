#include "player/health_view.h"

#include "player/controller_character.h"

namespace vortiga {

void HealthView::onUpdate() {
  const ControllerCharacter* c = controller.get();
  if (!c) return;
  for (std::size_t i = 0; i < drops.size(); ++i)
    if (GameObject* d = drops[i].get(); d && d->image())
      d->image()->color = c->hp > 0.5f * static_cast<float>(i) ? full : lost;
  const bool isFrozen = c->state == ControllerCharacter::State::Frozen;
  if (GameObject* f = frozen.get(); f && f->activeSelf() != isFrozen) f->setActive(isFrozen);
}

}  // namespace vortiga
