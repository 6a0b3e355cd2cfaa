#pragma once
// What the death screen tells of the run beside its score: "New best!" when
// the run beat the best score it started with, the coins the run found, and
// where the level bar stands. Its pieces are children of the death screen's
// cover, so they come and go with it.
#include <optional>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Coins;
class DeathScreen;
class exp;
class level;
class score;

class RunSummary : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(RunSummary)

  // --- editor-set ---------------------------------------------------------------------
  Ref<DeathScreen> screen;
  Ref<score> scoreScript;
  Ref<Coins> coins;
  Ref<exp> experience;
  Ref<level> levelScript;
  ObjectRef newBest;    // shown when the run's score passed the best
  ObjectRef runCoins;   // label: "+N"
  ObjectRef levelText;  // label: the level
  ObjectRef levelBar;   // a filled image: the experience bar's fill

  // --- code-set -----------------------------------------------------------------------
  int coinsAtStart = -1;  // the balance when the run began (Again starts a new one)

  void onStart() override;
  void onUpdate() override;

  // Handler of AgainEvent: a new run counts its coins from here.
  void NewRun();

 private:
  // What the pieces show since the death screen came up (none while it is away).
  struct Shown {
    bool beaten;
    int found, lvl;
    float fill;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> laidOut_;

  VORTIGA_FIELDS(RunSummary, coinsAtStart)
};

}  // namespace vortiga
