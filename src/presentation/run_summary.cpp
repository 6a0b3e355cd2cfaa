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
  if (!d || !d->shown()) return;
  const score* s = scoreScript.get();
  const bool beaten = s && s->count > s->bestscore;
  if (GameObject* b = newBest.get(); b && b->activeSelf() != beaten) b->setActive(beaten);
  const Coins* c = coins.get();
  const int found = c ? c->coins.GetValue() - coinsAtStart : 0;
  setNumber(runCoins.get(), found, found >= 0 ? "+" : "");
  if (const level* l = levelScript.get()) setNumber(levelText.get(), l->lvl);
  if (GameObject* bar = levelBar.get(); bar && bar->image())
    if (const exp* e = experience.get()) bar->image()->setFillAmount(e->expCount);
}

}  // namespace vortiga
