/*
 * Hands the scene's index or name straight to the engine, without checking either here.
 */
#include "core/button_next_level.h"

#include "platform/engine/engine.h"

namespace vortiga {

void ButtonNextLevel::NextLevelButton(int index) {
  scene().engine().loadScene(index);
}
void ButtonNextLevel::NextLevelButton(const std::string& levelName) {
  scene().engine().loadScene(levelName);
}

}  // namespace vortiga
