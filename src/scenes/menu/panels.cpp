#include "scenes/menu/panels.h"

#include "scenes/ui.h"

namespace vortiga::ui {

GameObject& Panel::adopt(GameObject& o) const {
  return under(window, o);
}

Panel panel(Scene& s, const std::string& name, const std::string& titleKey, float w, float h) {
  // The shade covers the whole screen: a picture catches the pointer, so
  // nothing under the panel can be pressed while it is open. It is a plain
  // colour the size of the screen (the game's screen is always 1280 x 720
  // reference pixels): a picture drawn larger would cost its whole size to make.
  GameObject& root = image(s, name + "Panel", rect(0.5f, 0.5f, 0, 0, 1280, 720, kPanelShade),
                           "plain", {0.02f, 0.04f, 0.1f, 0.6f});
  auto& behaviour = root.addBehaviour<MenuPanel>();
  GameObject& window =
      under(root, image(s, name + "Window", rect(0.5f, 0.5f, 0, 0, w, h, kPanelWindow), "panel",
                        {0.12f, 0.18f, 0.36f, 1}));
  Panel p{root, window, behaviour};
  p.adopt(
      localized(label(s, name + "Title",
                      rect(0.5f, 0.5f, 0, h / 2 - 45, w - 200, 60, kPanelContent), titleKey, 42),
                titleKey));
  GameObject& close =
      button(s, name + "Close", rect(0.5f, 0.5f, w / 2 - 45, h / 2 - 45, 64, 64, kPanelControl),
             "X", "button_small");
  bind(p.adopt(close), call<&MenuPanel::Close>(behaviour));
  root.setActive(false);
  return p;
}

UiRect menuSlot(int slot) {
  constexpr float kWidth = 190, kGap = 12;
  const float x = (static_cast<float>(slot) - 2.5f) * (kWidth + kGap);
  return rect(0.5f, 0, x, 48, kWidth, 64, 10);
}

GameObject& openControl(Scene& s, const std::string& name, UiRect r, const std::string& captionKey,
                        const Panel& p) {
  GameObject& open = button(s, name, r, captionKey);
  bind(open, call<&MenuPanel::Open>(p.panel));
  return localized(open, captionKey);
}

}  // namespace vortiga::ui
