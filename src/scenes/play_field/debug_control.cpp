// A diagnostic control that kills the run at once: it shows only with --debug
// (the setting "debug.controls"), never in a normal game. Bound with the other
// play controls (skills.cpp), so it waits while a death is under way.
#include "core/debug.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

bool debugControlsEnabled(const Settings& settings) {
  return settings.isOn(settings_keys::debugControls);
}

debug& buildDebugControl(Scene& s) {
  GameObject& control = ui::button(
      s, "Debug", ui::diagnosticRect(ui::rect(1, 1, -70, -160, 110, 50)), "Die", "button_small");
  auto& diagnostic = control.addBehaviour<debug>();
  control.setActive(debugControlsEnabled(s.settings()));
  return diagnostic;
}

}  // namespace vortiga
