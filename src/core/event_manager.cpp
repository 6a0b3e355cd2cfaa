/*
 * Turns bus events into the time scale, button and speed changes that halt and restart a run. A
 * death starts a routine that slows time, shows the buttons and then stops time; AgainEvent or
 * KeyEvent sets time running again. The events, the speed and the first-run flag are static and
 * shared by all instances, while an instance reacts to events only once its onStart has
 * subscribed.
 */
#include "core/event_manager.h"

#include "core/level.h"
#include "core/scene_language.h"
#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"

namespace vortiga {

Event EventManager::DeathEvent;
Event EventManager::AgainEvent;
Event EventManager::LevelUpEvent;
Event EventManager::TakeCloudEvent;
Event EventManager::FastStartEvent;
Event EventManager::ProgressReadyEvent;
Event EventManager::KeyEvent;
Event EventManager::ResumeEvent;
Event EventManager::TutorialEndedEvent;
float EventManager::speedEnemy = static_cast<float>(EventManager::defaultSpeed);
bool EventManager::isFirstRun = false;

namespace {
// Scope walks this table by index, so a new event needs both an entry here and a higher
// eventCount; a missing entry would be a null pointer that Scope dereferences.
Event* const events[EventManager::eventCount] = {
    &EventManager::DeathEvent,        &EventManager::AgainEvent,
    &EventManager::LevelUpEvent,      &EventManager::TakeCloudEvent,
    &EventManager::FastStartEvent,    &EventManager::ProgressReadyEvent,
    &EventManager::KeyEvent,          &EventManager::ResumeEvent,
    &EventManager::TutorialEndedEvent};
}  // namespace

const Event* const* EventManager::allEvents() {
  return events;
}

EventManager::Scope::Scope() : speedEnemy_(speedEnemy), isFirstRun_(isFirstRun) {
  // Swapping with the empty saved_ entries takes the existing subscribers off the bus and leaves
  // each event empty.
  for (int i = 0; i < eventCount; ++i) saved_[i].swap(*events[i]);
  speedEnemy = static_cast<float>(defaultSpeed);
  isFirstRun = false;
}

EventManager::Scope::~Scope() {
  for (int i = 0; i < eventCount; ++i) {
    // Handlers subscribed during the scope are dropped before the earlier ones return.
    events[i]->clear();
    events[i]->swap(saved_[i]);
  }
  speedEnemy = speedEnemy_;
  isFirstRun = isFirstRun_;
}

void EventManager::onCreate() {
  // The splash screen writes 1 on the very first launch; reading it here turns
  // it to 0, so exactly the first play field ever opened is the tutorial run.
  Preferences& prefs = scene().prefs();
  if (prefs.hasKey(stored_keys::isFirstRun)) {
    isFirstRun = prefs.getInt(stored_keys::isFirstRun) == 1;
    prefs.setInt(stored_keys::isFirstRun, 0);
  } else {
    // The key stays absent, so the presence test in startlogo still sees a first launch.
    isFirstRun = false;
  }
}

void EventManager::onStart() {
  SceneLanguage::apply(scene());
  subscribe<&EventManager::StartDeath>(DeathEvent);
  subscribe<&EventManager::StartAgain>(AgainEvent);
  subscribe<&EventManager::KeyUse>(KeyEvent);
}

void EventManager::onUpdate() {
  // The test comes before the addition, so the last step may pass 10 a little.
  if (speedEnemy < maxSpeed) speedEnemy += scene().time().deltaTime * 0.02f;
}

void EventManager::StartDeath() {
  startRoutine(PauseAfterDeath());
}

Routine EventManager::PauseAfterDeath() {
  // Any scale below 1 also makes score::Resume return early, so a touch during the slow motion
  // cannot restart the count.
  scene().time().timeScale = 0.1f;
  co_await waitSeconds(0.05f);
  setButtons(true);
  scene().time().timeScale = 0.0f;
}

void EventManager::StartAgain() {
  scene().time().timeScale = 1.0f;
  speedEnemy = static_cast<float>(defaultSpeed);
}

// Unlike StartAgain, this leaves speedEnemy alone: a run continued with a key keeps the hazard
// speed it had reached.
void EventManager::KeyUse() {
  setButtons(false);
  scene().time().timeScale = 1.0f;
}

void EventManager::ButtonAgain() {
  Again();
}

void EventManager::GoToMenu() {
  // Without a level behaviour the level is reported as 0.
  const int lvl = levelScript ? levelScript->lvl : 0;
  scene().analytics().levelQuit("Main", {{"level", lvl}});
  // Exit may be pressed while PauseAfterDeath holds time at 0, so the halt is undone before the
  // menu loads.
  scene().time().timeScale = 1.0f;
  scene().engine().loadScene(1);
}

void EventManager::setButtons(bool active) {
  for (const ObjectRef* b : {&AgainButton, &ExitButton, &KeyButton})
    if (GameObject* o = b->get()) o->setActive(active);
}

}  // namespace vortiga
