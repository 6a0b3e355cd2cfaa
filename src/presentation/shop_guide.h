#pragma once
// What the shop's cards tell: each item's name; an owned hat or character
// says "Owned" (the chosen one "Chosen") where its price was; and a press the
// coins cannot pay shakes its card and says "Not enough coins" (with reduced
// motion the card stays still and the words fade in and out).
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ShopGuide : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(ShopGuide)

  static constexpr double kShakeSeconds = 0.45;
  static constexpr double kMessageSeconds = 1.6;
  static constexpr float kShakePixels = 9;

  struct Card {
    ObjectRef card;       // the control; it and its pieces shake
    ObjectRef priceText;  // the price and its coin, hidden once the item is owned
    ObjectRef priceCoin;
    ObjectRef status;     // a LocalizedFormat label: "Owned", "Chosen" or nothing
    catalogue::Kind kind = catalogue::Kind::LifeKey;
    int number = 0;  // the character's or the hat's
    int price = 0;
  };

  // --- editor-set ---------------------------------------------------------------------
  std::vector<Card> cards;
  ObjectRef message;  // "Not enough coins", faded out when not shown
  ObjectRef refusedSound;

  // --- code-set -----------------------------------------------------------------------
  int refused = -1;  // the card last refused, while its message shows

  void onActivate() override;
  void onUpdate() override;
  void onDeactivate() override;

  // Shows each card's state from what is stored.
  void Show();
  // Bound to a card before its purchase: a press the coins cannot pay is
  // answered on the card. An owned hat or character costs nothing again.
  void Press(int index);

 private:
  bool owned(const Card& c) const;
  void place(float dx);
  double since_ = -1;  // when the refusal began, in real time
  std::vector<std::pair<ObjectRef, float>> shaken_;  // the pieces moved and their offsets

  VORTIGA_FIELDS(ShopGuide, refused)
};

}  // namespace vortiga
