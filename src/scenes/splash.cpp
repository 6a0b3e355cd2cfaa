/*
 * Lays out a tinted sky at order -10, behind the logo and title at 0, then adds the startlogo
 * behaviour on its own object.
 */
#include "core/startlogo.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildSplash(Scene& s) {
  ui::image(s, "Background", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, -10), "sky",
            {0.35f, 0.55f, 0.9f, 1});
  ui::image(s, "Logo", ui::rect(0.5f, 0.55f, 0, 0, 260, 160), "cloud_player");
  ui::label(s, "Title", ui::rect(0.5f, 0.3f, 0, 0, 600, 80), "Vortiga", 64);
  s.createObject("startlogo").addBehaviour<startlogo>();
}

}  // namespace vortiga
