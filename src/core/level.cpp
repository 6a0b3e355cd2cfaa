#include "core/level.h"

#include <string>

#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

void level::onStart() {
  lvl = scene().prefs().getInt(stored_keys::lvl);
  if (lvl == 0) lvl = 1;  // a stored 0 (or none) is level 1
  Text = gameObject().label();
  if (Text) Text->setText(std::to_string(lvl));
}

void level::SaveLvl() {
  scene().prefs().setInt(stored_keys::lvl, lvl);
}

}  // namespace vortiga
