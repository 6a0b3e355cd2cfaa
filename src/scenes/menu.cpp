#include "core/button_next_level.h"
#include "core/start_menu.h"
#include "scenes/menu_panels.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildMenu(Scene& s) {
  ui::image(s, "Background", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, -10), "sky",
            {0.35f, 0.55f, 0.9f, 1});
  ui::label(s, "Title", ui::rect(0.5f, 0.8f, 0, 0, 600, 90), "Vortiga", 72);
  auto& menu = s.createObject("Menu");
  auto& startMenu = menu.addBehaviour<StartMenu>();
  auto& next = menu.addBehaviour<ButtonNextLevel>();
  Ref<ButtonNextLevel> nextRef(next);
  Ref<StartMenu> menuRef(startMenu);
  ui::localized(ui::button(s, "Play", ui::rect(0.5f, 0.5f, 0, 0, 280, 90), "Play",
                           [nextRef] {
                             if (nextRef) nextRef->NextLevelButton(2);
                           }),
                "Play");
  ui::localized(ui::button(s, "Quit", ui::rect(0.5f, 0.32f, 0, 0, 280, 90), "Quit",
                           [menuRef] {
                             if (menuRef) menuRef->CloseGame();
                           }),
                "Quit");

  // The panels, each with its open control in its slot of the bottom row.
  buildShopPanel(s);
  buildGalleryPanel(s);
}

}  // namespace vortiga
