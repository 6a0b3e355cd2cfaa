#include "core/start_menu.h"

#include "platform/engine/engine.h"
#include "presentation/language.h"

namespace vortiga {

void StartMenu::onStart() {
  Language::ChangeLanguage(scene());
}
void StartMenu::CloseGame() {
  scene().engine().quit();
}

}  // namespace vortiga
