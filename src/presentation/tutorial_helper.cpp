#include "presentation/tutorial_helper.h"

#include "core/event_manager.h"

namespace vortiga {

void TutorialHelper::onStart() {
  if (GameObject* hand = characterHandHelper.get()) hand->setActive(EventManager::isFirstRun);
  EventManager::TutorialEndedEvent.subscribe(Handler::of<&TutorialHelper::TurnOffHandHelper>(this));
}

void TutorialHelper::onDestroy() {
  EventManager::TutorialEndedEvent.unsubscribe(
      Handler::of<&TutorialHelper::TurnOffHandHelper>(this));
}

void TutorialHelper::TurnOffHandHelper() {
  if (GameObject* hand = characterHandHelper.get()) hand->setActive(false);
  EventManager::Resume();
}

}  // namespace vortiga
