/*
 * Keeps a count of keys in step between memory, the label and the stored preferences: it is loaded
 * on creation, and both adding and spending finish through Save.
 */
#include "skills/key.h"

#include <string>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"
#include "skills/consumable_count.h"

namespace vortiga {

void Key::show() {
  if (GameObject* o = text.get())
    if (o->label()) o->label()->setText(std::to_string(countOfItems));
}

void Key::onCreate() {
  countOfItems = scene().prefs().getInt(stored_keys::keysCount);
  show();
}

void Key::onActivate() {
  // The key button is not offered without keys (a stored count below 0 is none too).
  if (GameObject* b = btn.get(); b && countOfItems <= 0) b->setActive(false);
}

void Key::add(int count) {
  // A refused sum, such as 2147483647 + 1, leaves count, label and storage as they were.
  if (!addWithin(countOfItems, count, countOfItems)) return;
  Save();
}

void Key::Save() {
  show();
  scene().prefs().setInt(stored_keys::keysCount, countOfItems);
}

void Key::KeyStart() {
  if (countOfItems <= 0) return;
  --countOfItems;
  show();
  Save();
  // Sent last, so handlers find the lowered count already stored.
  EventManager::Key();
}

}  // namespace vortiga
