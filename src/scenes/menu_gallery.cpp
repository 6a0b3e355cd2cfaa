// The gallery: browse the characters and the hats, see which are closed, and
// choose the ones to play with.
#include "scenes/menu_panels.h"

namespace vortiga {

void buildGalleryPanel(Scene& s) {
  const ui::Panel p = ui::panel(s, "Gallery", "Gallery");
  ui::openControl(s, "Gallery", ui::menuSlot(1), "Gallery", p);
}

}  // namespace vortiga
