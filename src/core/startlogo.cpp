#include "core/startlogo.h"

#include "core/scene_language.h"
#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/services/preferences.h"

namespace vortiga {

void startlogo::onStart() {
  SceneLanguage::apply(scene());
  scene().engine().setTargetFrameRate(60);
  startRoutine(Pause());
}

Routine startlogo::Pause() {
  co_await waitSeconds(0.5f);
  // Presence alone tells that the game has been launched before.
  if (scene().prefs().hasKey(stored_keys::isFirstRun)) {
    scene().engine().loadScene(1);
  } else {
    scene().prefs().setInt(stored_keys::isFirstRun, 1);
    scene().engine().loadScene(2);
  }
}

}  // namespace vortiga
