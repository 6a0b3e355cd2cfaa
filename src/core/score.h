#pragma once
// The points of the current run, shown in the score's own label, and the stored
// best score ("score"). Points accrue per frame, not per second: one a frame,
// two during a bonus, whatever the time scale; every halt of the run therefore
// sets `isPaused` as well.
#include "platform/engine/behaviour.h"

namespace vortiga {

class score : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(score)

  // --- code-set -----------------------------------------------------------------------
  int count = 0;
  int bestscore = 0;  // loaded from "score" at start, raised by each new best stored
  bool bonusScore = false;
  bool isPaused = false;
  int maxValue = 1000000000;  // the count stops growing once it has reached this
  TextLabel* Text = nullptr;

  void onStart() override;
  void onUpdate() override;
  // Stores a new best: leaving the game during a run keeps it.
  void onDestroy() override;

  void AddCount(int i);
  void Pause();
  void AgainKey();
  void Resume();
  // Bound to the Again control: stores a new best and starts the count over.
  void StartAgain();
  void SaveScore();
  // Bound by the scene; doubles the points for 10 s.
  void BonusScore();

  Routine AfterBonusExp();

 private:
  // The count the label was last given and its revision then (see AddCount).
  int shownCount_ = -1;
  std::uint64_t shownRevision_ = 0;

  VORTIGA_FIELDS(score, count, bestscore, bonusScore, isPaused, maxValue, Text)
};

}  // namespace vortiga
