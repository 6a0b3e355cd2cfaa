/*
 * Sells the catalogue's items against the stored balance. A card's Buy method goes through
 * purchase, which tests the price, runs the item's own writes and commits them with the coins;
 * afterwards the balance is read again and the card marked. The store is the authority, and coins,
 * hats and characters are working copies that are read again before they decide a sale. Purchases,
 * prizes and removals all start from the stored balance, so a change made elsewhere meanwhile is
 * not lost.
 */
#include "economy/purchaser.h"

#include <iterator>
#include <limits>

#include "economy/coin_limit.h"
#include "persistence/flag_strings.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"
#include "skills/key.h"
#include "skills/skill_fast_start.h"

namespace vortiga {

namespace {
int storedCoins() {
  return SPlayerPrefs::GetInt(stored_keys::coins);
}
}  // namespace

Purchaser::Purchaser() : maxValue(coin_limit::kMaxValue) {}

Purchaser::Purchase Purchaser::purchaseOf(const catalogue::Item& item) {
  // Hats 3 to 17, in order.
  static constexpr Purchase kHats[] = {
      &Purchaser::BuyRedCapCloud,      &Purchaser::BuyRedCapCloudReverse,
      &Purchaser::BuyGreenCapLighting, &Purchaser::BuyGreenCapLightingReverse,
      &Purchaser::BuyRedKolpak,        &Purchaser::BuyBlackKolpak,
      &Purchaser::BuyGrownHat,         &Purchaser::BuyRedHat,
      &Purchaser::BuyGreenHat,         &Purchaser::BuyBlueHat,
      &Purchaser::BuyPurpleHat,        &Purchaser::BuyRedCap,
      &Purchaser::BuyGreenCap,         &Purchaser::BuyRedCapReverse,
      &Purchaser::BuyGreenCapReverse};
  // Hats 3 to 17 need 17 - 3 + 1 = 15 entries; widening the catalogue's range without extending
  // the table stops the build here. The assertion checks the count, not the order.
  static_assert(std::size(kHats) == catalogue::kLastHat - catalogue::kFirstHat + 1);
  switch (item.kind) {
    case catalogue::Kind::Character:
      return &Purchaser::BuyCharacter;
    case catalogue::Kind::LifeKey:
      return &Purchaser::BuyLifeKey;
    case catalogue::Kind::FastStart:
      return &Purchaser::BuySkillFastStart;
    case catalogue::Kind::Hat:
      if (item.number >= catalogue::kFirstHat && item.number <= catalogue::kLastHat)
        return kHats[item.number - catalogue::kFirstHat];
      break;
  }
  // A hat number outside the table, such as 2 or 18, ends here, so a caller has to test for null
  // before calling the result.
  return nullptr;
}

void Purchaser::reload() {
  coins = SafeInt(storedCoins());
  hats = flag_strings::read(kHatFlags);
}

void Purchaser::onActivate() {
  // Has to come before RestoreBuyedItems, which reads the character flags itself but marks the
  // hats from the member filled here.
  reload();
  RestoreBuyedItems();
  Refresh();
}

void Purchaser::onStart() {
  Refresh();
}

void Purchaser::Refresh() {
  if (GameObject* o = Text.get(); o && o->label()) o->label()->setText(coins.ToString());
}

void Purchaser::Save() {
  // Writes the member as it stands, so coins must first be worked out from the stored balance, as
  // AddCoins and Remove do.
  SPlayerPrefs::SetInt(stored_keys::coins, coins.GetValue());
}

void Purchaser::AddCoins(int count) {
  // The label found by name replaces Text for later refreshes too; when there is none, the earlier
  // one stays in use.
  if (GameObject* o = scene().find("coinsCountText"); o && o->label()) Text = o;
  // To what is stored now, so nothing written meanwhile is lost.
  const auto sum = coin_limit::add(storedCoins(), count, maxValue);
  // Refused whole: with 999,999,990 stored, a prize of 20 leaves balance and label unchanged.
  if (!sum) return;
  coins = SafeInt(*sum);
  Save();
  Refresh();
}

bool Purchaser::isCanRemove(int count) {
  // Only a test, with nothing reserved: Remove reads the balance and checks it again. A negative
  // count gives false.
  return coin_limit::remove(storedCoins(), count).has_value();
}

void Purchaser::Remove(int count) {
  const auto left = coin_limit::remove(storedCoins(), count);
  if (!left) return;
  coins = SafeInt(*left);
  Save();
  Refresh();
}

void Purchaser::ShowStore() {
  scene().analytics().storeOpened("soft", "");
}

template <class Grant>
bool Purchaser::purchase(int price, Grant grant) {
  Preferences& prefs = scene().prefs();
  bool granted = false;
  {
    // The inner braces end the transaction before the balance is read again below, so what is
    // shown afterwards is the outcome and not a pending value.
    Preferences::Transaction t(prefs);
    // The price is tested before grant runs: with 100 coins and a price of 150 nothing is left,
    // and the item's count or flags are never touched.
    const auto left = coin_limit::remove(storedCoins(), price);
    if (!left || !grant()) return false;  // refused: the scope writes nothing
    SPlayerPrefs::SetInt(stored_keys::coins, *left);
    granted = t.commit();
  }
  // What the store holds now, whether the purchase was kept or not.
  coins = SafeInt(storedCoins());
  Refresh();
  return granted;
}

void Purchaser::BuyHat(int countOfCoins, int indexOfHat) {
  if (indexOfHat < catalogue::kFirstHat || indexOfHat > catalogue::kLastHat) return;
  const bool bought = purchase(countOfCoins, [&] {
    // Read again inside the transaction, so the ownership test and the new string rest on the
    // flags of this moment, and a hat already owned is not charged twice.
    hats = flag_strings::read(kHatFlags);
    if (isAvailableHatByIndex(indexOfHat)) return false;
    ReplaceHatByIndex(indexOfHat);
    return true;
  });
  // ReplaceHatByIndex changes the member before the commit, so a purchase that was not kept would
  // leave the hat looking owned here.
  if (!bought) hats = flag_strings::read(kHatFlags);
  // A hat that was already owned gets its mark too; hat 17 is image 15.
  if (bought || isAvailableHatByIndex(indexOfHat)) mark(indexOfHat - 2);
}

bool Purchaser::isAvailableHatByIndex(int index) const {
  return flag_strings::owned(hats, index);
}

void Purchaser::ReplaceHatByIndex(int index) {
  // Takes no payment itself: BuyHat calls it within the grant, which puts this write in the same
  // transaction as the coins.
  hats = flag_strings::withOwned(kHatFlags, hats, index);
  flag_strings::write(kHatFlags, hats);
}

void Purchaser::BuyCharacter() {
  constexpr int kCharacter = catalogue::kCharacter;
  const bool bought = purchase(catalogue::price(catalogue::Kind::Character, kCharacter), [&] {
    characters = flag_strings::read(kCharacterFlags);
    if (flag_strings::owned(characters, kCharacter)) return false;
    characters = flag_strings::withOwned(kCharacterFlags, characters, kCharacter);
    flag_strings::write(kCharacterFlags, characters);
    return true;
  });
  if (!bought) characters = flag_strings::read(kCharacterFlags);
  // By now the member matches the store on either outcome, so ownership alone decides the mark.
  if (flag_strings::owned(characters, kCharacter)) mark(0);
}

template <class Consumable>
void Purchaser::buyOne(Consumable* item, int price) {
  if (!item) return;
  // Taken before the grant, because add changes the count and both the success test and the way
  // back need the old value.
  const int held = item->countOfItems;
  const bool bought = purchase(price, [&] {
    if (held == std::numeric_limits<int>::max()) return false;  // no room for one more
    item->add(1);
    // Unless the count rose by exactly one, the grant is refused and no coins are taken.
    return item->countOfItems == held + 1;
  });
  // A purchase the store could not keep puts the count back to what is stored.
  if (!bought && item->countOfItems != held) {
    // With 4 held, a failed commit leaves 5 in memory; this sets 4 again, and adding 0 writes that
    // count without changing it.
    item->countOfItems = held;
    item->add(0);
  }
}

void Purchaser::BuyLifeKey() {
  buyOne(keyComponent.get(), catalogue::price(catalogue::Kind::LifeKey));
}

void Purchaser::BuySkillFastStart() {
  buyOne(skillFastStartComponent.get(), catalogue::price(catalogue::Kind::FastStart));
}

void Purchaser::mark(int image) {
  // The sign is tested first, since a negative number cast to size_t would turn into a huge index.
  // An image without a card is skipped.
  if (image < 0 || static_cast<std::size_t>(image) >= itemsGameobject.size()) return;
  if (GameObject* o = itemsGameobject[static_cast<std::size_t>(image)].get(); o && o->image())
    o->image()->color = color;
}

void Purchaser::RestoreBuyedItems() {
  characters = flag_strings::read(kCharacterFlags);
  if (flag_strings::owned(characters, catalogue::kCharacter)) mark(0);
  for (int index = catalogue::kFirstHat; index <= catalogue::kLastHat; ++index)
    if (isAvailableHatByIndex(index)) mark(index - 2);
}

}  // namespace vortiga
