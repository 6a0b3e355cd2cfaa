#pragma once
// The menu (scene 1), built piece by piece: the backdrop and the menu's
// behaviours, then each piece in its own small builder file. A panel is one
// such builder: it makes its panel (ui::panel, hidden until its opener shows
// it), the panel's pieces as children, and binds its controls in one place.
#include "platform/engine/scene.h"

namespace vortiga {

class AudioManager;
class ButtonNextLevel;
class StartMenu;

struct Menu {
  Scene& scene;
  StartMenu& startMenu;
  ButtonNextLevel& nextLevel;
  GameObject* music = nullptr;  // sound: the music player
};

// The picture of the hat worn by a character pictured in `cloud` (a rect as
// wide as the character's picture, in its proportions): placed as on the field.
UiRect hatOn(const UiRect& cloud, int order);

// In the order buildMenu runs them.
void buildMenuSound(Menu& menu);     // menu_music.cpp: the music, as on the field
void buildMainButtons(Menu& menu);   // main_buttons.cpp: Play and Quit
void buildShopPanel(Menu& menu);     // shop_panel.cpp: the coin shop (slot 0)
void buildGalleryPanel(Menu& menu);  // gallery_panel.cpp: characters and hats (slot 1)
// settings_controls.cpp: control type, language, volumes, less motion, the
// progress backup and its restore (slot 3)
void buildSettingsPanel(Menu& menu);
void buildAchievementsPanel(Menu& menu);  // achievements_badges.cpp: the badges (slot 4)
void buildSocialPanel(Menu& menu);        // social_links.cpp: share links and pages (slot 5)
void buildWheelPanel(Menu& menu);    // wheel_panel.cpp: the prize wheel (slot 2) and its advertisement
void buildMenuAds(Menu& menu);       // menu_interstitial.cpp: the menu's interstitial
// player_and_balance.cpp: the chosen character in its hat, the coins, the best score,
// the level, and the badge on Wheel (last: it reads the wheel panel's pieces)
void buildMenuPlayer(Menu& menu);

}  // namespace vortiga
