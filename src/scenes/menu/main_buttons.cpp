// The menu's own controls: Play opens the play field, Quit ends the game.
#include "core/button_next_level.h"
#include "core/start_menu.h"
#include "scenes/menu/menu.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {
constexpr void (ButtonNextLevel::*openByIndex)(int) = &ButtonNextLevel::NextLevelButton;
constexpr int kPlayField = 2;
}  // namespace

void buildMainButtons(Menu& menu) {
  Scene& s = menu.scene;
  GameObject& play = ui::button(s, "Play", ui::rect(0.5f, 0.5f, 0, 0, 280, 90), "Play");
  ui::bind(play, ui::call<openByIndex>(menu.nextLevel, kPlayField));
  ui::localized(play, "Play");
  GameObject& quit = ui::button(s, "Quit", ui::rect(0.5f, 0.32f, 0, 0, 280, 90), "Quit");
  ui::bind(quit, ui::call<&StartMenu::CloseGame>(menu.startMenu));
  ui::localized(quit, "Quit");
}

}  // namespace vortiga
