#include "core/pause_menu.h"

#include "core/score.h"
#include "platform/engine/scene.h"

namespace vortiga {

void PauseMenu::Pause() {
  scene().time().timeScale = 0.0f;
  if (score* s = scoreScript.get()) s->isPaused = true;
}

void PauseMenu::UnPause() {
  scene().time().timeScale = 1.0f;
  if (score* s = scoreScript.get()) s->isPaused = false;
}

void PauseMenu::fields(FieldSink& sink) const {
  sink.field("scoreScript", scoreScript.object());
}

}  // namespace vortiga
