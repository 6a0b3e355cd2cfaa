#include "scenes/menu/menu.h"

#include "core/button_next_level.h"
#include "core/start_menu.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildMenu(Scene& s) {
  ui::image(s, "Background", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, -10), "sky",
            {0.35f, 0.55f, 0.9f, 1});
  ui::label(s, "Title", ui::rect(0.5f, 0.8f, 0, 0, 600, 90), "Vortiga", 72);
  GameObject& o = s.createObject("Menu");
  auto& startMenu = o.addBehaviour<StartMenu>();
  auto& next = o.addBehaviour<ButtonNextLevel>();
  Menu menu{s, startMenu, next};
  buildMainButtons(menu);
  buildShopPanel(menu);
  buildGalleryPanel(menu);
  buildWheelPanel(menu);
  buildMenuAds(menu);
}

}  // namespace vortiga
