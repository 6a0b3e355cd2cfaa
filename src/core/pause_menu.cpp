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

void PauseMenu::PauseControl() {
  // While the death buttons show the run is halted already; pausing (and then
  // resuming) there would set the dead run going again behind them.
  if (GameObject* b = deathButton.get(); b && b->activeInHierarchy()) return;
  Pause();
  if (GameObject* p = panel.get()) p->setActive(true);
}

}  // namespace vortiga
