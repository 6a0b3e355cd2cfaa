/*
 * Owns the level that exp copies at its start, and switches exp off through is100lvl once the cap
 * is reached.
 */
#include "core/level.h"

#include <algorithm>
#include <string>

#include "core/event_manager.h"
#include "core/exp.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

int level::fromStored(int stored) {
  return std::clamp(stored, 1, maxLevel);
}

void level::onStart() {
  lvl = fromStored(scene().prefs().getInt(stored_keys::lvl));
  Text = gameObject().label();
  if (Text) Text->setText(std::to_string(lvl));
  // Needed at start too: with a stored 100, exp would otherwise go on filling its bar until the
  // next LevelUpEvent.
  if (exp* e = expScript.get()) e->is100lvl = lvl == maxLevel;
  subscribe<&level::LevelUp>(EventManager::LevelUpEvent);
}

void level::onDestroy() {
  // Leaving the field, the game closing included, keeps the run's levels.
  if (started()) SaveLvl();
}

void level::LevelUp() {
  if (lvl != maxLevel) {
    ++lvl;
    if (Text) Text->setText(std::to_string(lvl));
  }
  // Tested after the increment, so going from 99 to 100 stops exp within the same event.
  if (lvl == maxLevel)
    if (exp* e = expScript.get()) e->is100lvl = true;
}

void level::SaveLvl() {
  scene().prefs().setInt(stored_keys::lvl, lvl);
}

}  // namespace vortiga
