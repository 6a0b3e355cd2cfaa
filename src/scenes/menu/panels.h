#pragma once
// The menu's panels. A panel is one builder (src/scenes/menu/<name>_panel.cpp,
// declared in menu.h) that makes the panel with ui::panel, its open control
// with ui::openControl, and its own pieces as children of the window.
#include <string>

#include "platform/engine/scene.h"
#include "presentation/menu_panel.h"

namespace vortiga::ui {

// Drawing orders of a panel: over everything of the menu, one panel at a time.
inline constexpr int kPanelShade = 50;   // the full-screen backdrop that shields the menu
inline constexpr int kPanelWindow = 51;  // the panel's frame
inline constexpr int kPanelContent = 52;
inline constexpr int kPanelControl = 53;  // controls over the panel's pictures

struct Panel {
  GameObject& root;    // the backdrop; carries the MenuPanel
  GameObject& window;  // the frame, child of the root
  MenuPanel& panel;
  // Makes `o` a piece of the panel (a child of the window).
  GameObject& adopt(GameObject& o) const;
};

// A closed panel named `name` ("Shop": objects "ShopPanel", "ShopWindow",
// "ShopTitle", the close control "ShopClose"), a window of `w` x `h`
// reference pixels with the localized title `titleKey`.
Panel panel(Scene& s, const std::string& name, const std::string& titleKey, float w = 1060,
            float h = 560);
// Where the open control of the menu's panel number `slot` sits: a row of six
// along the bottom of the menu (0 shop, 1 gallery, 2 wheel, 3 settings,
// 4 achievements, 5 social).
UiRect menuSlot(int slot);
// The menu's control that opens `p` ("Shop" opens "ShopPanel"); bind more to it
// with ui::bind.
GameObject& openControl(Scene& s, const std::string& name, UiRect r, const std::string& captionKey,
                        const Panel& p);

}  // namespace vortiga::ui
