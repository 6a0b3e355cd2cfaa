#include "core/start_menu.h"

#include "platform/engine/engine.h"
#include "core/scene_language.h"

namespace vortiga {

void StartMenu::onStart() {
  SceneLanguage::apply(scene());
}
void StartMenu::CloseGame() {
  scene().engine().quit();
}

}  // namespace vortiga
