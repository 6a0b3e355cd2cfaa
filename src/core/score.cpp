#include "core/score.h"

#include <cstdio>

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

void score::onStart() {
  count = 0;
  bestscore = scene().prefs().getInt("score");
  Text = gameObject().label();
  // The tutorial run counts nothing until the first touch.
  isPaused = EventManager::isFirstRun;
  EventManager::DeathEvent.subscribe(Handler::of<&score::Pause>(this));
  EventManager::KeyEvent.subscribe(Handler::of<&score::AgainKey>(this));
  EventManager::ResumeEvent.subscribe(Handler::of<&score::Resume>(this));
}

void score::onDestroy() {
  EventManager::DeathEvent.unsubscribe(Handler::of<&score::Pause>(this));
  EventManager::KeyEvent.unsubscribe(Handler::of<&score::AgainKey>(this));
  EventManager::ResumeEvent.unsubscribe(Handler::of<&score::Resume>(this));
  // Before its start the best was never loaded, so there is nothing to compare with.
  if (started()) SaveScore();
}

void score::onUpdate() {
  // The test comes before the addition: a bonus may end one point above the cap.
  if (count >= maxValue || isPaused) return;
  AddCount(bonusScore ? 2 : 1);
}

void score::AddCount(int i) {
  count += i;
  if (!Text) return;
  // At least ten digits, padded with zeros; short enough for no allocation.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010d", count);
  Text->setText(digits);
}

void score::Pause() {
  isPaused = true;
}

void score::AgainKey() {
  isPaused = false;
}

void score::Resume() {
  isPaused = false;
}

void score::StartAgain() {
  isPaused = false;
  SaveScore();
  count = 0;
}

void score::SaveScore() {
  if (count <= bestscore) return;
  scene().prefs().setInt("score", count);
  bestscore = count;
}

void score::BonusScore() {
  bonusScore = true;
  startRoutine(AfterBonusExp());
}

Routine score::AfterBonusExp() {
  // The first bonus routine to end clears the flag, even if a later bonus began.
  co_await waitSeconds(10.0f);
  bonusScore = false;
}

void score::fields(FieldSink& sink) const {
  sink.field("count", count);
  sink.field("bestscore", bestscore);
  sink.field("bonusScore", bonusScore);
  sink.field("isPaused", isPaused);
  sink.field("maxValue", maxValue);
  sink.field("Text", Text ? std::string_view(Text->text) : std::string_view());
}

}  // namespace vortiga
