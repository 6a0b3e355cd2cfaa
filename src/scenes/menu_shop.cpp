// The coin shop: the balance, the item cards with their prices, and the
// consumables (fast starts and life keys).
#include "scenes/menu_panels.h"

namespace vortiga {

void buildShopPanel(Scene& s) {
  const ui::Panel p = ui::panel(s, "Shop", "Shop");
  ui::openControl(s, "Shop", ui::menuSlot(0), "Shop", p);
}

}  // namespace vortiga
