#pragma once
// The coins of a run on the play field: loaded from the protected "coins" at
// start, raised by the gifts of friendly clouds, shown in a label, and stored
// by Save (bound to Again and Exit) and when the play field goes (the game
// closing during a run included).
#include "core/coin_gift.h"
#include "persistence/safe.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Coins : public Behaviour, public CoinGift {
 public:
  VORTIGA_BEHAVIOUR(Coins)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef Text;  // the object whose label shows the balance

  // --- code-set -----------------------------------------------------------------------
  SafeInt coins;
  const int maxValue;

  Coins();
  void onStart() override;
  // Stores the run's coins once they were loaded: leaving the field keeps them.
  void onDestroy() override;

  void Refresh();
  // Adds under the coin limit; false (nothing changed) when refused. Does not store.
  bool AddCoin(int count);
  // The gift for a friendly cloud: one chance in four of 0 to 2 coins.
  void GiveCoins() override;
  // Takes `count` away unless the balance would fall below 0. Does not store.
  void Remove(int count);
  // Bound to Again and Exit: writes the balance to "coins".
  void Save();

  VORTIGA_FIELDS(Coins, coins, maxValue, Text)
};

}  // namespace vortiga
