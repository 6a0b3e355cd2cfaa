/*
 * Decides whether play controls may act by testing a death under way, the death button and the
 * pause panel in turn; an unset reference counts as no obstacle, so with none set the answer is
 * yes.
 */
#include "skills/play_control_guard.h"

#include "player/controller_character.h"

namespace vortiga {

bool PlayControlGuard::allows() const {
  if (const ControllerCharacter* c = controller.get(); c && c->deathStarted) return false;
  if (const GameObject* b = deathButton.get(); b && b->activeInHierarchy()) return false;
  if (const GameObject* p = pausePanel.get(); p && p->activeInHierarchy()) return false;
  return true;
}

void PlayControlGuard::fields(FieldSink& sink) const {
  sink.field("controller", controller.object());
  sink.field("deathButton", deathButton.get());
  sink.field("pausePanel", pausePanel.get());
  sink.field("allows", allows());
}

}  // namespace vortiga
