/*
 * Keeps its own level count: the level is read once at start, and from then on each LevelUpEvent
 * adds one and starts the routine that shows and hides the notice.
 */
#include "core/achievements.h"

#include "core/event_manager.h"
#include "core/level.h"
#include "platform/engine/scene.h"
#include "platform/services/localization.h"

namespace vortiga {

void Achievements::onStart() {
  subscribe<&Achievements::LevelUp>(EventManager::LevelUpEvent);
  subscribed_ = true;
  lvl = levelScript ? levelScript->lvl : 1;
}

void Achievements::onDeactivate() {
  // Subscribed at start only: once deactivated it shows no more notices.
  if (!subscribed_) return;
  unsubscribe<&Achievements::LevelUp>(EventManager::LevelUpEvent);
  subscribed_ = false;
}

void Achievements::setText(std::string_view key) {
  if (GameObject* o = text.get(); o && o->label())
    o->label()->setText(scene().localization().text(key));
}

void Achievements::show(bool on) {
  for (const ObjectRef* r : {&background, &textObject})
    if (GameObject* o = r->get()) o->setActive(on);
}

void Achievements::LevelUp() {
  ++lvl;
  setText("UpNewLevel");
  startRoutine(StartLevelUp());
}

Routine Achievements::StartLevelUp() {
  show(true);
  co_await waitSeconds(3.5f);
  show(false);
  // Starting at level 49, the next event makes lvl 50, so the crown notice follows once the first
  // has had its 3.5 s.
  if (lvl == 50 || lvl == 100) {
    show(true);
    setText("CrownUnlocked");
    co_await waitSeconds(3.5f);
    show(false);
  }
}

}  // namespace vortiga
