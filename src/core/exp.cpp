#include "core/exp.h"

#include <algorithm>
#include <cmath>

#include "core/coin_gift.h"
#include "core/event_manager.h"
#include "core/level.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

float exp::fromStored(float stored) {
  if (!(stored > 0)) return 0;  // negative, zero or not a number
  return std::min(stored, std::nextafter(1.0f, 0.0f));
}

void exp::onStart() {
  lvl = lvlScript ? lvlScript->lvl : 1;
  expCount = fromStored(scene().prefs().getFloat(stored_keys::expCount));
  show();
  CalculateExp();
  subscribe<&exp::AddExp>(EventManager::TakeCloudEvent);
}

void exp::onDestroy() {
  // Leaving the field, the game closing included, keeps the run's experience.
  if (started()) SaveExp();
}

void exp::show() {
  if (GameObject* o = image.get(); o && o->image()) o->image()->setFillAmount(expCount);
}

void exp::CalculateExp() {
  // Never by a level below 1: a level not yet loaded would fill the bar at once.
  addCountExp = 0.5f / static_cast<float>(std::max(lvl, 1));
}

void exp::AddExp() {
  if (auto* gift = dynamic_cast<CoinGift*>(coinsScript.get())) gift->GiveCoins();
  if (is100lvl) return;
  expCount = expCount + addCountExp;
  show();
  if (expCount < 1) return;
  setAnimationFlag(levelUpCloud.get(), "move", true);
  expCount = 0;
  show();
  EventManager::LevelUp();
  ++lvl;
  CalculateExp();
  startRoutine(PauseAfterUp());
}

Routine exp::PauseAfterUp() {
  co_await waitSeconds(1.0f);
  setAnimationFlag(levelUpCloud.get(), "move", false);
}

void exp::SaveExp() {
  scene().prefs().setFloat(stored_keys::expCount, expCount);
}

}  // namespace vortiga
