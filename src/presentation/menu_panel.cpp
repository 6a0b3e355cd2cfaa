#include "presentation/menu_panel.h"

#include "platform/engine/scene.h"

namespace vortiga {

void MenuPanel::Open() {
  if (isOpen()) return;
  // The one on top goes first, so its deactivation hooks run before this
  // panel's activation hooks read what they may have written.
  for (MenuPanel* other : scene().findBehaviours<MenuPanel>())
    if (other != this && other->isOpen()) other->Close();
  gameObject().setActive(true);
}

void MenuPanel::Close() {
  gameObject().setActive(false);
}

}  // namespace vortiga
