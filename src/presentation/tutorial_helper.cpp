/*
 * Shows the hand only on a first run, and on the tutorial's end hides it and resumes, even when no
 * hand is set.
 */
#include "presentation/tutorial_helper.h"

#include "core/event_manager.h"

namespace vortiga {

void TutorialHelper::onStart() {
  if (GameObject* hand = characterHandHelper.get()) hand->setActive(EventManager::isFirstRun);
  subscribe<&TutorialHelper::TurnOffHandHelper>(EventManager::TutorialEndedEvent);
}

void TutorialHelper::TurnOffHandHelper() {
  if (GameObject* hand = characterHandHelper.get()) hand->setActive(false);
  EventManager::Resume();
}

}  // namespace vortiga
