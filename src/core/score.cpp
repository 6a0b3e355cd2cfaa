#include "core/score.h"

#include <string>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

void score::onStart() {
  count = 0;
  bestscore = scene().prefs().getInt(stored_keys::score);
  Text = gameObject().label();
  // The tutorial run counts nothing until the first touch.
  isPaused = EventManager::isFirstRun;
  subscribe<&score::Pause>(EventManager::DeathEvent);
  subscribe<&score::AgainKey>(EventManager::KeyEvent);
  subscribe<&score::Resume>(EventManager::ResumeEvent);
}

void score::onDestroy() {
  // Before its start the best was never loaded, so there is nothing to compare with.
  if (started()) SaveScore();
}

void score::onUpdate() {
  // The test comes before the addition: a bonus may end one point above the cap.
  if (count >= maxValue || isPaused) return;
  AddCount(bonusScore ? 2 : 1);
}

void score::AddCount(int i) {
  const int was = count;
  count += i;
  if (!Text) return;
  // Most frames add a point or two to what the label shows from the frame
  // before: the last digits are counted up in place, carrying as far as they
  // must (the ten digits hold any count an int takes).
  if (i > 0 && i < 10 && was >= 0 && count > was && shownCount_ == was &&
      Text->revision == shownRevision_ && Text->text.size() == 10) {
    char* d = Text->text.data() + 9;
    int add = i;
    for (; add != 0; --d) {
      const int v = (*d - '0') + add;
      *d = static_cast<char>('0' + v % 10);
      add = v / 10;
    }
    shownRevision_ = ++Text->revision;
    shownCount_ = count;
    return;
  }
  // The "D10" format: at least ten digits, padded with zeros, after the sign.
  // Written by hand: this runs every frame, and the text fits without allocation.
  char digits[12];  // a sign and ten digits at most
  char* end = digits + sizeof digits;
  char* p = end;
  unsigned v = count < 0 ? 0u - static_cast<unsigned>(count) : static_cast<unsigned>(count);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (end - p < 10) *--p = '0';
  if (count < 0) *--p = '-';
  Text->setText(std::string_view(p, static_cast<std::size_t>(end - p)));
  shownCount_ = count;
  shownRevision_ = Text->revision;
}

void score::Pause() {
  isPaused = true;
}

void score::AgainKey() {
  isPaused = false;
}

void score::Resume() {
  // The tutorial's resume comes again at every touch of its run, also while
  // the run is halted (the death's slow motion, the death buttons, the pause
  // menu): the count goes on only while time runs at its full pace.
  if (scene().time().timeScale < 1) return;
  isPaused = false;
}

void score::StartAgain() {
  isPaused = false;
  SaveScore();
  count = 0;
}

void score::SaveScore() {
  if (count <= bestscore) return;
  scene().prefs().setInt(stored_keys::score, count);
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

}  // namespace vortiga
