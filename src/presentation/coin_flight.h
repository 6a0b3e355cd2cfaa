#pragma once
// The coins a friendly cloud gives fly from the cloud to the coin counter, and
// the counter ticks up as each lands. The run's balance stays the Coins
// behaviour's own (its label, which this one's counter stands in for on
// screen); this only follows it. With reduced motion the coins do not fly:
// each shows at the counter and fades there.
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Coins;

class CoinFlight : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(CoinFlight)

  // --- editor-set ---------------------------------------------------------------------
  Ref<Coins> coins;
  ObjectRef source;               // the cloud, in the world
  ObjectRef counter;              // the label that shows the balance as it ticks up
  ObjectRef target;               // the UI element the coins fly to (the coin icon)
  std::vector<ObjectRef> pieces;  // UI images, one for each coin in the air
  ObjectRef landSound;            // an audio player, played as a coin lands
  float flightSeconds = 0.55f;    // real seconds
  float stagger = 0.09f;          // between two coins of one gift

  // --- code-set -----------------------------------------------------------------------
  int shown = -1;  // what the counter shows; -1 before the first frame

  void onUpdate() override;

  // Coins on their way to the counter.
  int inFlight() const;

 private:
  struct Flight {
    double start = 0;  // unscaled clock
    Vec2 from, to;     // reference pixels from the screen's bottom-left
    int amount = 0;    // coins it carries (0: the piece is free)
  };
  void showCount(int value);
  void launch(int amount, double now);
  void cancel();
  std::vector<Flight> flights_;
  bool grounded_ = false;  // none of flights_ carries coins (only launch() sends any up)

  VORTIGA_FIELDS(CoinFlight, shown, inFlight)
};

}  // namespace vortiga
