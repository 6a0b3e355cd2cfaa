/*
 * Runs the shop on stored state: a bought item goes through purchase, which opens a transaction,
 * checks the stored balance, lets the item's grant write itself, then writes the coins and
 * commits. The members coins, hats and characters are copies for display and ownership checks;
 * purchases and removals decide on freshly read values. After a purchase that was not kept, each
 * buyer puts its own copy back in line with the store.
 */
#include "economy/purchaser.h"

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

int Purchaser::hatPrice(int index) {
  static constexpr int kPrices[] = {1000, 1000, 1000, 1000, 50,  50,  100, 100,
                                    100,  100,  100,  250,  250, 250, 250};
  if (index < firstHatForSale || index > lastHatForSale) return 0;
  // Hat 3 is entry 0 and hat 7 is entry 4, so their prices are 1000 and 50. The header's BuyHat
  // calls carry the same prices as literals, so both places must change together.
  return kPrices[index - firstHatForSale];
}

void Purchaser::reload() {
  coins = SafeInt(storedCoins());
  hats = flag_strings::read(kHatFlags);
}

void Purchaser::onActivate() {
  // Must come before RestoreBuyedItems, which marks hats from the copy in memory and reads only
  // the characters itself.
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
  SPlayerPrefs::SetInt(stored_keys::coins, coins.GetValue());
}

void Purchaser::AddCoins(int count) {
  // The balance label is looked up by name at each call; if none is found, Text keeps the object
  // it had.
  if (GameObject* o = scene().find("coinsCountText"); o && o->label()) Text = o;
  // To what is stored now, so nothing written meanwhile is lost.
  const auto sum = coin_limit::add(storedCoins(), count, maxValue);
  if (!sum) return;
  coins = SafeInt(*sum);
  Save();
  Refresh();
}

bool Purchaser::isCanRemove(int count) {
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
    Preferences::Transaction t(prefs);
    const auto left = coin_limit::remove(storedCoins(), price);
    // The balance is tested first, so grant never runs for a buyer who is short: 1400 coins
    // against a price of 1500 end here.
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
  if (indexOfHat < firstHatForSale || indexOfHat > lastHatForSale) return;
  const bool bought = purchase(countOfCoins, [&] {
    hats = flag_strings::read(kHatFlags);
    if (isAvailableHatByIndex(indexOfHat)) return false;
    ReplaceHatByIndex(indexOfHat);
    return true;
  });
  // The grant may have set the new flag in hats before the commit failed, so the copy is read
  // back.
  if (!bought) hats = flag_strings::read(kHatFlags);
  if (bought || isAvailableHatByIndex(indexOfHat)) mark(indexOfHat - 2);
}

bool Purchaser::isAvailableHatByIndex(int index) const {
  return flag_strings::owned(hats, index);
}

void Purchaser::ReplaceHatByIndex(int index) {
  hats = flag_strings::withOwned(kHatFlags, hats, index);
  flag_strings::write(kHatFlags, hats);
}

void Purchaser::BuyCharacter() {
  constexpr int kCharacter = 3;
  const bool bought = purchase(characterPrice, [&] {
    characters = flag_strings::read(kCharacterFlags);
    if (flag_strings::owned(characters, kCharacter)) return false;
    characters = flag_strings::withOwned(kCharacterFlags, characters, kCharacter);
    flag_strings::write(kCharacterFlags, characters);
    return true;
  });
  if (!bought) characters = flag_strings::read(kCharacterFlags);
  if (flag_strings::owned(characters, kCharacter)) mark(0);
}

template <class Consumable>
void Purchaser::buyOne(Consumable* item) {
  if (!item) return;
  const int held = item->countOfItems;
  const bool bought = purchase(consumablePrice, [&] {
    if (held == std::numeric_limits<int>::max()) return false;  // no room for one more
    item->add(1);
    // Coins are spent only if add raised the count by exactly one; otherwise the grant refuses and
    // the transaction is left without a commit.
    return item->countOfItems == held + 1;
  });
  // A purchase the store could not keep puts the count back to what is stored.
  if (!bought && item->countOfItems != held) {
    item->countOfItems = held;
    // Calling add with 0 after the count is set back lets the item write the restored number by
    // its usual path.
    item->add(0);
  }
}

void Purchaser::BuyLifeKey() {
  buyOne(keyComponent.get());
}

void Purchaser::BuySkillFastStart() {
  buyOne(skillFastStartComponent.get());
}

void Purchaser::mark(int image) {
  // The sign is tested before the cast, since a negative index would become a huge unsigned one. A
  // card missing from the list is skipped.
  if (image < 0 || static_cast<std::size_t>(image) >= itemsGameobject.size()) return;
  if (GameObject* o = itemsGameobject[static_cast<std::size_t>(image)].get(); o && o->image())
    o->image()->color = color;
}

void Purchaser::RestoreBuyedItems() {
  characters = flag_strings::read(kCharacterFlags);
  if (flag_strings::owned(characters, 3)) mark(0);
  for (int index = firstHatForSale; index <= lastHatForSale; ++index)
    if (isAvailableHatByIndex(index)) mark(index - 2);
}

void Purchaser::fields(FieldSink& sink) const {
  sink.field("coins", coins.GetValue());
  sink.field("maxValue", maxValue);
  sink.field("characters", characters);
  sink.field("hats", hats);
  sink.field("Text", Text.get());
}

}  // namespace vortiga
