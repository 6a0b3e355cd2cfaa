// A diagnostic control that kills the run at once.
#include "core/debug.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

void buildDebugControl(PlayField& field) {
  GameObject& control =
      ui::button(field.scene, "Debug", ui::rect(1, 0, -70, 30, 120, 44), "Die", "button_small");
  ui::bind(control, ui::call<&debug::Death>(control.addBehaviour<debug>()));
}

}  // namespace vortiga
