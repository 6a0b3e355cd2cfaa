#include "core/level.h"

#include <string>

#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

void level::onStart() {
  lvl = scene().prefs().getInt("lvl");
  if (lvl == 0) lvl = 1;  // a stored 0 (or none) is level 1
  Text = gameObject().label();
  if (Text) Text->setText(std::to_string(lvl));
}

void level::SaveLvl() {
  scene().prefs().setInt("lvl", lvl);
}

}  // namespace vortiga
