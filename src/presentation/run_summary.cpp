#include "presentation/run_summary.h"

#include <string>

#include "core/death_screen.h"
#include "core/event_manager.h"
#include "core/exp.h"
#include "core/level.h"
#include "core/score.h"
#include "economy/coins.h"

namespace vortiga {

namespace {
// Numbers shown every frame of a death: a label that already says it is left as it is.
void setNumber(GameObject* o, int value, std::string_view prefix = {}) {
  if (TextLabel* l = o ? o->label() : nullptr) l->setNumber(value, prefix);
}
}  // namespace

void RunSummary::onStart() {
  subscribe<&RunSummary::NewRun>(EventManager::AgainEvent);
  NewRun();
}

void RunSummary::NewRun() {
  const Coins* c = coins.get();
  coinsAtStart = c ? c->coins.GetValue() : 0;
}

void RunSummary::onUpdate() {
  const DeathScreen* d = screen.get();
  if (!d || !d->shown()) {
    laidOut_.reset();
    // Nothing more to do till the death screen's buttons come.
    if (GameObject* a = d ? d->againButton.get() : nullptr) restUntilActivityOf(*a);
    return;
  }
  const score* s = scoreScript.get();
  const bool beaten = s && s->count > s->bestscore;
  const Coins* c = coins.get();
  const int found = c ? c->coins.GetValue() - coinsAtStart : 0;
  const level* l = levelScript.get();
  const int lvl = l ? l->lvl : 0;
  const exp* e = experience.get();
  const float fill = e ? e->expCount : 0.0f;
  // Its pieces are the summary's alone: set again only when what they show changed.
  const Shown now{beaten, found, lvl, fill};
  if (laidOut_ == now) return;
  laidOut_ = now;
  if (GameObject* b = newBest.get(); b && b->activeSelf() != beaten) b->setActive(beaten);
  setNumber(runCoins.get(), found, found >= 0 ? "+" : "");
  if (l) setNumber(levelText.get(), lvl);
  if (GameObject* bar = levelBar.get(); bar && bar->image())
    if (e) bar->image()->setFillAmount(fill);
}

}  // namespace vortiga
