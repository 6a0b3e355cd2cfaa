#include "skills/fast_start_view.h"

#include "platform/engine/scene.h"
#include "player/controller_character.h"
#include "skills/skill_fast_start.h"

namespace vortiga {

namespace {
void showOnly(GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

void FastStartView::onUpdate() {
  const skillFastStart* f = fastStart.get();
  const ControllerCharacter* c = controller.get();
  const bool running = f && f->running();
  const bool shielded = c && c->isImmunity;
  // The trail, the mark and the glow are this view's alone: set again only on a change.
  const Shown now{running, shielded};
  if (shown_ == now) return;
  shown_ = now;
  showOnly(trail.get(), running);
  showOnly(mark.get(), running);
  showOnly(immunity.get(), shielded);
}

bool FastStartView::trailShown() const {
  const GameObject* t = trail.get();
  return t && t->activeSelf();
}

bool FastStartView::immunityShown() const {
  const GameObject* i = immunity.get();
  return i && i->activeSelf();
}

}  // namespace vortiga
