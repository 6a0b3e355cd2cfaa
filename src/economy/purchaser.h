#pragma once
// The coin shop of the menu: the wallet, the purchases of the items of the
// catalogue (economy/catalogue.h), and the marks on the items already owned. Every purchase reads
// the stored balance and flag string at the moment it is made, writes only what it changes, and
// writes the coins and the item in one transaction of the preferences store, so a purchase is kept
// whole or not at all.
#include <string>
#include <vector>

#include "economy/catalogue.h"
#include "persistence/safe.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Key;
class skillFastStart;

class Purchaser : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Purchaser)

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

  void Refresh();
  void Save();
  // The wheel's prize: added under the coin limit to the stored balance.
  void AddCoins(int count);
  bool isCanRemove(int count);
  void Remove(int count);
  // Bound to the shop's open control: the store-opened analytics event.
  void ShowStore();

  // --- the purchases (bound to the item cards), at the catalogue's prices ---------------
  void BuyCharacter();
  void BuyLifeKey();
  void BuySkillFastStart();
  void BuyRedCapCloud() { sellHat(3); }
  void BuyRedCapCloudReverse() { sellHat(4); }
  void BuyGreenCapLighting() { sellHat(5); }
  void BuyGreenCapLightingReverse() { sellHat(6); }
  void BuyRedKolpak() { sellHat(7); }
  void BuyBlackKolpak() { sellHat(8); }
  void BuyGrownHat() { sellHat(9); }
  void BuyRedHat() { sellHat(10); }
  void BuyGreenHat() { sellHat(11); }
  void BuyBlueHat() { sellHat(12); }
  void BuyPurpleHat() { sellHat(13); }
  void BuyRedCap() { sellHat(14); }
  void BuyGreenCap() { sellHat(15); }
  void BuyRedCapReverse() { sellHat(16); }
  void BuyGreenCapReverse() { sellHat(17); }

  // The purchase an item's card is bound to.
  using Purchase = void (Purchaser::*)();
  static Purchase purchaseOf(const catalogue::Item& item);

  // Hats 3 to 17 only: the others come with the level.
  void BuyHat(int countOfCoins, int indexOfHat);
  bool isAvailableHatByIndex(int index) const;
  void ReplaceHatByIndex(int index);
  void RestoreBuyedItems();

 private:
  void sellHat(int index) { BuyHat(catalogue::hatPrice(index), index); }
  // Runs `grant` (the item's writes) with the coins' write in one transaction,
  // if the stored balance holds `price`. Returns whether the purchase was kept.
  template <class Grant>
  bool purchase(int price, Grant grant);
  // One more of a consumable (a Key or a skillFastStart: `add` writes the count).
  template <class Consumable>
  void buyOne(Consumable* item, int price);
  void mark(int image);
  void reload();

  VORTIGA_FIELDS(Purchaser, coins, maxValue, characters, hats, Text)
};

}  // namespace vortiga
