/*
 * Ties the menu scene to the shared language hook and the engine's quit.
 */
#include "core/start_menu.h"

#include "core/scene_language.h"
#include "platform/engine/engine.h"

namespace vortiga {

void StartMenu::onStart() {
  SceneLanguage::apply(scene());
}
void StartMenu::CloseGame() {
  scene().engine().quit();
}

}  // namespace vortiga
