/*
 * Builds the menu scene by passing one Menu, a bundle of references, through the builders in turn.
 * Order matters: buildMenuSound sets menu.music before buildSettingsPanel hands it to the
 * settings, and buildMenuPlayer adds its badge only if Wheel already exists.
 */
#include "scenes/menu/menu.h"

#include "core/button_next_level.h"
#include "core/start_menu.h"
#include "scenes/presentation.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildMenu(Scene& s) {
  buildBackgrounds(s);
  ui::label(s, "Title", ui::rect(0.5f, 0.8f, 0, 0, 600, 90), "Vortiga", 72);
  GameObject& o = s.createObject("Menu");
  auto& startMenu = o.addBehaviour<StartMenu>();
  auto& next = o.addBehaviour<ButtonNextLevel>();
  Menu menu{s, startMenu, next};
  buildMenuSound(menu);
  buildMainButtons(menu);
  buildShopPanel(menu);
  buildGalleryPanel(menu);
  buildSettingsPanel(menu);
  buildAchievementsPanel(menu);
  buildSocialPanel(menu);
  buildWheelPanel(menu);
  buildMenuAds(menu);
  buildMenuPlayer(menu);
  buildFrameTimeOverlay(s);
}

}  // namespace vortiga
