/*
 * Builds a menu panel as a full-screen shade holding a window, and the control that opens it. A
 * builder calls panel first, because openControl needs its result, then hangs its own content on
 * the window with adopt. Opening and closing both go through the panel's MenuPanel, held as a Ref
 * that is tested at each press.
 */
#include "scenes/menu_panels.h"

#include "platform/engine/ref.h"
#include "scenes/ui.h"

namespace vortiga::ui {

GameObject& Panel::adopt(GameObject& o) const {
  o.transform().setParent(&window, false);
  return o;
}

Panel panel(Scene& s, const std::string& name, const std::string& titleKey, float w, float h) {
  // The shade covers the whole screen: a picture catches the pointer, so
  // nothing under the panel can be pressed while it is open.
  GameObject& root = image(s, name + "Panel", rect(0.5f, 0.5f, 0, 0, 4000, 4000, kPanelShade),
                           "panel", {0.02f, 0.04f, 0.1f, 0.6f});
  auto& behaviour = root.addBehaviour<MenuPanel>();
  GameObject& window = image(s, name + "Window", rect(0.5f, 0.5f, 0, 0, w, h, kPanelWindow),
                             "panel", {0.12f, 0.18f, 0.36f, 0.96f});
  window.transform().setParent(&root, false);
  Panel p{root, window, behaviour};
  p.adopt(
      localized(label(s, name + "Title",
                      rect(0.5f, 0.5f, 0, h / 2 - 45, w - 200, 60, kPanelContent), titleKey, 42),
                titleKey));
  Ref<MenuPanel> ref(behaviour);
  // In the default 1060 by 620 window the centre is (485, 265), so the left edge is at 453, clear
  // of the title, which ends at 430.
  GameObject& close = button(
      s, name + "Close", rect(0.5f, 0.5f, w / 2 - 45, h / 2 - 45, 64, 64, kPanelControl), "X",
      [ref] {
        if (ref) ref->Close();
      },
      "button_small");
  p.adopt(close);
  root.setActive(false);
  return p;
}

UiRect menuSlot(int slot) {
  constexpr float kWidth = 190, kGap = 12;
  // 2.5 is the middle of slots 0 to 5: slot 0 gives -505 and slot 5 gives 505. The slot is not
  // range-checked.
  const float x = (static_cast<float>(slot) - 2.5f) * (kWidth + kGap);
  return rect(0.5f, 0, x, 70, kWidth, 70, 10);
}

GameObject& openControl(Scene& s, const std::string& name, UiRect r, const std::string& captionKey,
                        const Panel& p) {
  Ref<MenuPanel> ref(p.panel);
  return localized(button(s, name, r, captionKey,
                          [ref] {
                            if (ref) ref->Open();
                          }),
                   captionKey);
}

}  // namespace vortiga::ui
