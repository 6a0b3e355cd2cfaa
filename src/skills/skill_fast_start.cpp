/*
 * Keeps the stored count of charges and turns a press into a timed change of the scene's time
 * scale. One routine hides the button and another restores the speed; with a charge left, UnLock
 * stops both before it offers the button again, so an old timer cannot hide it early.
 */
#include "skills/skill_fast_start.h"

#include <string>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"
#include "skills/consumable_count.h"

namespace vortiga {

void skillFastStart::onStart() {
  countOfItems = scene().prefs().getInt(stored_keys::fastStartCount);
  if (image.get()) {
    if (countOfItems <= 0) {
      setImage(false);
    } else {
      subscribe<&skillFastStart::UnLock>(EventManager::AgainEvent);
      startRoutine(LockSkill());
    }
  }
  show();
}

void skillFastStart::show() {
  if (GameObject* l = label.get(); l && l->label())
    l->label()->setText(std::to_string(countOfItems));
}

void skillFastStart::setImage(bool on) {
  if (GameObject* i = image.get()) i->setActive(on);
}

void skillFastStart::add(int count) {
  if (!addWithin(countOfItems, count, countOfItems)) return;
  Save();
}

void skillFastStart::Save() {
  show();
  scene().prefs().setInt(stored_keys::fastStartCount, countOfItems);
}

void skillFastStart::FastStart() {
  if (countOfItems <= 0) return;
  if (running()) return;
  EventManager::FastStart();
  scene().time().timeScale = 10.0f;
  fastStartRoutine = startRoutine(AfterFastStart());
  --countOfItems;
  Save();
}

void skillFastStart::UnLock() {
  if (countOfItems <= 0) return;
  stopAllRoutines();
  fastStartRoutine = {};
  setImage(true);
  startRoutine(LockSkill());
}

Routine skillFastStart::AfterFastStart() {
  // The wait runs on the scale set by the press: 30 s at ten times speed pass in about 3 s of real
  // time.
  co_await waitSeconds(30.0f);
  scene().time().timeScale = 1.0f;
}

Routine skillFastStart::LockSkill() {
  // A press shortens this too: with 2 s left, the button goes after about 0.2 s of real time.
  co_await waitSeconds(2.5f);
  setImage(false);
}

}  // namespace vortiga
