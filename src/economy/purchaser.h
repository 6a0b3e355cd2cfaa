#pragma once
// The coin shop of the menu: the wallet, the price list, and the marks on the
// items already owned. Every purchase reads the stored balance and flag string
// at the moment it is made, writes only what it changes, and writes the coins
// and the item in one transaction of the preferences store, so a purchase is
// kept whole or not at all.
#include <string>
#include <vector>

#include "persistence/safe.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Key;
class skillFastStart;

class Purchaser : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Purchaser)

  // Prices in coins.
  static constexpr int characterPrice = 1500;
  static constexpr int consumablePrice = 5;
  static constexpr int firstHatForSale = 3, lastHatForSale = 17;

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef Text;  // the object whose label shows the balance
  // The item cards' images: 0 is character 3, 1..15 are hats 3..17 (hat - 2).
  std::vector<ObjectRef> itemsGameobject;
  Color color;  // given to the image of an owned item
  Ref<Key> keyComponent;
  Ref<skillFastStart> skillFastStartComponent;

  // --- code-set -----------------------------------------------------------------------
  SafeInt coins;
  const int maxValue;
  std::string characters;  // the "characters" flag string as last read or written
  std::string hats;        // the "hats" flag string as last read or written

  Purchaser();
  void onActivate() override;
  void onStart() override;
  void fields(FieldSink& sink) const override;

  void Refresh();
  void Save();
  // The wheel's prize: added under the coin limit to the stored balance.
  void AddCoins(int count);
  bool isCanRemove(int count);
  void Remove(int count);
  // Bound to the shop's open control: the store-opened analytics event.
  void ShowStore();

  // --- the price list (bound to the item cards) -----------------------------------------
  void BuyCharacter();
  void BuyLifeKey();
  void BuySkillFastStart();
  void BuyRedCapCloud() { BuyHat(1000, 3); }
  void BuyRedCapCloudReverse() { BuyHat(1000, 4); }
  void BuyGreenCapLighting() { BuyHat(1000, 5); }
  void BuyGreenCapLightingReverse() { BuyHat(1000, 6); }
  void BuyRedKolpak() { BuyHat(50, 7); }
  void BuyBlackKolpak() { BuyHat(50, 8); }
  void BuyGrownHat() { BuyHat(100, 9); }
  void BuyRedHat() { BuyHat(100, 10); }
  void BuyGreenHat() { BuyHat(100, 11); }
  void BuyBlueHat() { BuyHat(100, 12); }
  void BuyPurpleHat() { BuyHat(100, 13); }
  void BuyRedCap() { BuyHat(250, 14); }
  void BuyGreenCap() { BuyHat(250, 15); }
  void BuyRedCapReverse() { BuyHat(250, 16); }
  void BuyGreenCapReverse() { BuyHat(250, 17); }

  // Hats 3 to 17 only: the others come with the level.
  void BuyHat(int countOfCoins, int indexOfHat);
  bool isAvailableHatByIndex(int index) const;
  void ReplaceHatByIndex(int index);
  void RestoreBuyedItems();

  // The price of hat `index` in the list (0 when it is not sold).
  static int hatPrice(int index);

 private:
  // Runs `grant` (the item's writes) with the coins' write in one transaction,
  // if the stored balance holds `price`. Returns whether the purchase was kept.
  template <class Grant>
  bool purchase(int price, Grant grant);
  // One more of a consumable (a Key or a skillFastStart: `add` writes the count).
  template <class Consumable>
  void buyOne(Consumable* item);
  void mark(int image);
  void reload();
};

}  // namespace vortiga
