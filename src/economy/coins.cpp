/*
 * Works on a balance held in memory between the read at start and the write in Save: gifts and
 * removals pass through coin_limit, change the member and redraw the label.
 */
#include "economy/coins.h"

#include "economy/coin_limit.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

Coins::Coins() : maxValue(coin_limit::kMaxValue) {}

void Coins::onStart() {
  coins = SafeInt(SPlayerPrefs::GetInt(stored_keys::coins));
  Refresh();
}

void Coins::onDestroy() {
  // Before the start the stored balance has not been loaded, so saving then would overwrite it.
  if (started()) Save();
}

void Coins::Refresh() {
  if (GameObject* o = Text.get(); o && o->label()) o->label()->setText(coins.ToString());
}

bool Coins::AddCoin(int count) {
  const auto sum = coin_limit::add(coins.GetValue(), count, maxValue);
  if (!sum) return false;
  coins = SafeInt(*sum);
  Refresh();
  return true;
}

void Coins::GiveCoins() {
  Random& random = scene().random();
  // Upper bounds are exclusive: a 0 from 0 to 3 opens the gift, which may itself be 0.
  if (random.range(0, 4) == 0) AddCoin(random.range(0, 3));
  Refresh();
}

void Coins::Remove(int count) {
  const auto left = coin_limit::remove(coins.GetValue(), count);
  if (!left) return;
  coins = SafeInt(*left);
  Refresh();
}

void Coins::Save() {
  SPlayerPrefs::SetInt(stored_keys::coins, coins.GetValue());
}

}  // namespace vortiga
