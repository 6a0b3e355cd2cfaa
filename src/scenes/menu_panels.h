#pragma once
// The menu's panels. Each panel is one builder (menu_<panel>.cpp) that makes
// its open control on the menu and the panel itself with `ui::panel`; the menu
// calls the builders in turn.
#include <string>

#include "platform/engine/scene.h"
#include "presentation/menu_panel.h"

namespace vortiga {

void buildShopPanel(Scene& s);
void buildGalleryPanel(Scene& s);
// The settings panel sets the volume of the menu's `music` player; it also
// holds the progress backup and its restore.
void buildSettingsPanel(Scene& s, GameObject& music);
void buildAchievementsPanel(Scene& s);
void buildSocialPanel(Scene& s);

namespace ui {

// Drawing orders of a panel: over everything of the menu, one panel at a time.
inline constexpr int kPanelShade = 50;   // the full-screen backdrop that shields the menu
inline constexpr int kPanelWindow = 51;  // the panel's frame
inline constexpr int kPanelContent = 52;
inline constexpr int kPanelControl = 53;  // controls over the panel's pictures

struct Panel {
  GameObject& root;    // the backdrop; carries the MenuPanel
  GameObject& window;  // the frame, child of the root
  MenuPanel& panel;
  // A child of the panel (parented to the window) at `order` (content by default).
  GameObject& adopt(GameObject& o) const;
};

// A closed panel named `name` ("Shop": objects "ShopPanel", "ShopWindow",
// "ShopTitle", the close control "ShopClose"), a window of `w` x `h`
// reference pixels with the localized title `titleKey`.
Panel panel(Scene& s, const std::string& name, const std::string& titleKey, float w = 1060,
            float h = 620);
// Where the open control of the menu's panel number `slot` sits: a row of six
// along the bottom of the menu (0 shop, 1 gallery, 2 wheel, 3 settings,
// 4 achievements, 5 social).
UiRect menuSlot(int slot);
// The menu's control that opens `p` ("Shop" opens "ShopPanel").
GameObject& openControl(Scene& s, const std::string& name, UiRect r, const std::string& captionKey,
                        const Panel& p);

}  // namespace ui
}  // namespace vortiga
