#pragma once
// The menu (scene 1), built piece by piece: the backdrop and the menu's
// behaviours, then each piece in its own small builder file. A panel is one
// such builder: it makes its panel (ui::panel, hidden until its opener shows
// it), the panel's pieces as children, and binds its controls in one place.
#include "platform/engine/scene.h"

namespace vortiga {

class ButtonNextLevel;
class StartMenu;

struct Menu {
  Scene& scene;
  StartMenu& startMenu;
  ButtonNextLevel& nextLevel;
};

// In the order buildMenu runs them.
void buildMainButtons(Menu& menu);   // main_buttons.cpp: Play and Quit
void buildShopPanel(Menu& menu);     // shop_panel.cpp: the coin shop (slot 0)
void buildGalleryPanel(Menu& menu);  // gallery_panel.cpp: characters and hats (slot 1)
void buildWheelPanel(Menu& menu);    // wheel_panel.cpp: the prize wheel (slot 2) and its advertisement
void buildMenuAds(Menu& menu);       // ads.cpp: the menu's interstitial

}  // namespace vortiga
