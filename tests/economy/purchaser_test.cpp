// Coins and the shop: the coin limit, the gift, the price list, owned marks,
// purchases that read the store at the moment they are made.
#include "economy/purchaser.h"

#include <gtest/gtest.h>

#include <limits>

#include "economy/catalogue.h"
#include "economy/coin_limit.h"
#include "economy/coins.h"
#include "persistence/flag_strings.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "skills/key.h"
#include "skills/skill_fast_start.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Eighteen ownership flags, indexed by hat number, then a dot and the number of the chosen hat.
// Here hat 0 is both owned and chosen.
constexpr const char* kHats = "100000000000000000.0";

// A refused sum comes back as nullopt and is never cut down to the limit, so callers can tell a
// refusal from a balance that is exactly full.
TEST(CoinLimit, AnAdditionThatWouldPassTheLimitIsRefusedWhole) {
  constexpr int kMax = coin_limit::kMaxValue;
  struct Case {
    int balance, count;
    // With 10 coins of room, adding 10 lands on the limit and adding 11 is refused. Adding 0 to a
    // full balance still succeeds, and a negative count is refused, so add() cannot be used to
    // take coins.
    std::optional<int> sum;
  } cases[] = {
      {kMax - 10, 10, kMax},
      {kMax - 10, 11, std::nullopt},
      {0, 2, 2},
      {kMax, 0, kMax},
      {kMax, 1, std::nullopt},
      {5, -1, std::nullopt},
      {-2147483647 - 1, 1, -2147483647},  // a damaged balance does not overflow the test
  };
  for (const Case& c : cases)
    EXPECT_EQ(coin_limit::add(c.balance, c.count), c.sum) << c.balance << " + " << c.count;
  // Spending down to exactly 0 is allowed, but 49 - 50 would go below it. A negative count is
  // refused here too, since removing -5 would add coins.
  EXPECT_EQ(coin_limit::remove(50, 50), 0);
  EXPECT_EQ(coin_limit::remove(49, 50), std::nullopt);
  EXPECT_EQ(coin_limit::remove(5, -5), std::nullopt);
}

// shop is null until open() has run, and marked() reads its colour, so both depend on the panel
// having been opened.
struct Shop : ::testing::Test {
  test::Harness h;
  Purchaser* shop = nullptr;
  // Coins and flags are stored before the scene starts, so the cards and the balance text are
  // built from them. Tests that write to the store later are checking that a purchase reads it
  // afresh.
  void open(int coins, const std::string& hats = kHats, const std::string& characters = "1000.0") {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    SPlayerPrefs::SetInt(stored_keys::coins, coins);
    SPlayerPrefs::SetString(stored_keys::hats, hats);
    SPlayerPrefs::SetString(stored_keys::characters, characters);
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Shop"));
    h.step();
    shop = h.behaviour<Purchaser>();
    ASSERT_NE(shop, nullptr);
  }
  // This asserts that the control took the press, not that anything was bought. Refused purchases
  // go through it as well, so the caller has to check the coins and the items.
  void buy(const std::string& control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
  std::string balanceText() { return h.find("coinsCountText")->label()->text; }
  // The card's red, green and blue are compared with the shop's mark colour; alpha is left out of
  // the comparison.
  bool marked(const std::string& card) {
    const Color c = h.find(card)->image()->color;
    return c.r == shop->color.r && c.g == shop->color.g && c.b == shop->color.b;
  }
};

TEST_F(Shop, FiftyCoinsBuyTheFiftyCoinHatOnceAndLeaveNothing) {
  open(50);
  EXPECT_EQ(balanceText(), "50");
  EXPECT_FALSE(marked("BuyRedKolpak"));
  buy("BuyRedKolpak");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "100000010000000000.0");
  EXPECT_EQ(balanceText(), "0");
  EXPECT_TRUE(marked("BuyRedKolpak"));
  EXPECT_EQ(shop->itemsGameobject[5].get(), h.find("BuyRedKolpak"));  // image 5 is hat 7
  // The price is put back first, so the second press can be refused only because the hat is owned,
  // not for lack of coins.
  SPlayerPrefs::SetInt(stored_keys::coins, 50);
  buy("BuyRedKolpak");  // owned: nothing
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 50);
}

TEST_F(Shop, EveryCardShowsTheCataloguePriceAndItsPurchaseTakesIt) {
  // The sum covers the whole price list, so no card in the loop is refused for lack of coins.
  open(1000000);
  for (const catalogue::Item& item : catalogue::kItems) {
    const std::string name = item.name;
    EXPECT_EQ(h.find(name + "Price")->label()->text, std::to_string(item.price)) << name;
    // The balance is read again for each item, so the difference is the price of this purchase
    // alone, whatever the earlier ones took.
    const int before = SPlayerPrefs::GetInt(stored_keys::coins);
    buy("Buy" + name);
    EXPECT_EQ(before - SPlayerPrefs::GetInt(stored_keys::coins), item.price) << name;
    if (item.kind == catalogue::Kind::Hat) {
      EXPECT_TRUE(flag_strings::owned(SPlayerPrefs::GetString(stored_keys::hats), item.number))
          << name;
    }
  }
  // The loop checks flags for hats alone. The key, the fast start and the character are checked
  // here, once each has been bought a single time.
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::fastStartCount), 1);
  EXPECT_TRUE(
      flag_strings::owned(SPlayerPrefs::GetString(stored_keys::characters), catalogue::kCharacter));
}

TEST_F(Shop, TooFewCoinsBuyNothingAndAnEmptyStoreShowsZero) {
  {
    // The block ends this harness before open() uses the fixture's own, since the SPlayerPrefs
    // calls after it must reach the store of h.
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::isFirstRun, 0);
    fresh.start(1);
    fresh.step();
    fresh.press("Shop");
    fresh.step();
    EXPECT_EQ(fresh.find("coinsCountText")->label()->text, "0");
    for (const char* card : {"BuyCharacter", "BuyRedKolpak", "BuyLifeKey"}) {
      fresh.press(card);
      fresh.step();
    }
    // A refused purchase must leave no trace: even a default flag string written along the way
    // would make HasKey true.
    EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::hats));
    EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::characters));
    EXPECT_EQ(fresh.prefs->getInt(stored_keys::keysCount), 0);
  }
  // One coin short of the hat's 50; the 4 coins further down are one short of the life key's 5.
  open(49);
  buy("BuyRedKolpak");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 49);
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), kHats);
  SPlayerPrefs::SetInt(stored_keys::coins, 4);
  buy("BuyLifeKey");
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 0);
}

TEST_F(Shop, AHatPurchaseKeepsTheChosenHatAndTheCharacterOneTheChosenCharacter) {
  // 1600 coins are exactly the two prices together, so the balance ends at 0. The purchases set
  // flag 9 of the hats and flag 3 of the characters, while the choices after the dots stay 3 and
  // 1.
  open(1600, "100100000000000000.3", "1100.1");
  EXPECT_TRUE(marked("BuyRedCapCloud"));  // hat 3 owned: marked on opening
  buy("BuyGrownHat");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "100100000100000000.3");
  buy("BuyCharacter");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::characters), "1101.1");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);
  EXPECT_TRUE(marked("BuyCharacter"));
  SPlayerPrefs::SetInt(stored_keys::coins, 1500);
  buy("BuyCharacter");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 1500);
}

TEST_F(Shop, AShortOrDamagedFlagStringGetsItsFlagWithTheCoins) {
  // None of these strings reaches index 17 or has a dot, so the purchase has to bring the string
  // to full form before it can set the flag.
  for (const char* stored : {"1", "", "10000"}) {
    test::Harness inner;
    inner.prefs->setInt(stored_keys::isFirstRun, 0);
    SPlayerPrefs::SetInt(stored_keys::coins, 250);
    SPlayerPrefs::SetString(stored_keys::hats, stored);
    inner.start(1);
    inner.step();
    inner.press("Shop");
    inner.step();
    inner.press("BuyGreenCapReverse");  // hat 17, past the end of every one of them
    inner.step();
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0) << stored;
    const std::string hats = SPlayerPrefs::GetString(stored_keys::hats);
    // Twenty characters are 18 flags, the dot and at least one digit for the chosen hat.
    ASSERT_GE(hats.size(), 20u) << stored;
    EXPECT_EQ(hats[17], '1') << stored;
  }
}

// The literal below is split in two because a hex escape takes in all hex digits that follow it,
// so the zeros would otherwise join \xa9. Overwriting \xc3 leaves \xa9 without its lead byte,
// which is not valid UTF-8.
TEST_F(Shop, AHatThatCannotBeStoredTakesNoCoins) {
  // A multi-byte character in hat 7's place: the purchase writes "1" over its
  // first byte, which leaves text the protected store cannot hold.
  open(100,
       "1000000\xc3\xa9"
       "0000000000.0");
  // 100 coins would pay for the hat twice, so a second charge would show up as a balance of 0.
  for (int press = 0; press < 2; ++press) {
    buy("BuyRedKolpak");
    const int coins = SPlayerPrefs::GetInt(stored_keys::coins);
    const bool owned = flag_strings::owned(SPlayerPrefs::GetString(stored_keys::hats), 7);
    // The price is taken once, with the hat, or not at all.
    EXPECT_TRUE((coins == 100 && !owned) || (coins == 50 && owned)) << coins;
    EXPECT_EQ(balanceText(), std::to_string(coins));
  }
}

TEST_F(Shop, ConsumablesAndTheWheelsPrizeGoToWhatIsStoredNow) {
  open(12);
  buy("BuyLifeKey");
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 1);
  EXPECT_EQ(h.find("LifeKeyCount")->label()->text, "1");
  // Written meanwhile by another holder (the wheel, a run): the shop adds to it.
  SPlayerPrefs::SetInt(stored_keys::coins, 100);
  // 100 - 5 gives 95. A shop that kept its own balance would go on from the 7 coins left by the
  // first key.
  buy("BuyLifeKey");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 95);
  EXPECT_EQ(balanceText(), "95");
  shop->AddCoins(5);
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 100);
  SPlayerPrefs::SetInt(stored_keys::coins, coin_limit::kMaxValue - 10);
  // With 10 coins of room, a prize of 11 is dropped whole and the balance stays put; the 10 after
  // it fills the balance to the limit.
  shop->AddCoins(11);
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), coin_limit::kMaxValue - 10);
  shop->AddCoins(10);
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), coin_limit::kMaxValue);
  // A gallery choice made since the shop opened stays through a purchase.
  SPlayerPrefs::SetInt(stored_keys::coins, 1000);
  SPlayerPrefs::SetString(stored_keys::hats, "110000000000000000.1");
  // Flag 12 is added to the string stored just above, so hat 1 stays both owned and chosen.
  buy("BuyBlueHat");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "110000000000100000.1");
  EXPECT_EQ(h.analytics.events.front().name, "store_opened");
}

TEST_F(Shop, AFastStartCostsFiveCoinsAndCountsOneMoreCharge) {
  open(4);
  buy("BuySkillFastStart");
  EXPECT_EQ(h.prefs->getInt(stored_keys::fastStartCount), 0);
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 4);
  SPlayerPrefs::SetInt(stored_keys::coins, 5);
  buy("BuySkillFastStart");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);
  EXPECT_EQ(h.prefs->getInt(stored_keys::fastStartCount), 1);
  EXPECT_EQ(h.find("SkillFastStartCount")->label()->text, "1");
  // A count with no room for one more takes no coins.
  SPlayerPrefs::SetInt(stored_keys::coins, 5);
  // Both counters are set on the live components to the largest int, where one more would
  // overflow. The 5 coins would pay for either item, so a refusal comes from the count.
  h.behaviour<skillFastStart>()->countOfItems = std::numeric_limits<int>::max();
  h.behaviour<Key>()->countOfItems = std::numeric_limits<int>::max();
  buy("BuySkillFastStart");
  buy("BuyLifeKey");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 5);
}

TEST(Coins, TheGiftIsOneToTwoCoinsInOneCallOfSixOnAverage) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(2);
  h.step();
  Coins* coins = h.behaviour<Coins>();
  ASSERT_NE(coins, nullptr);
  // One call in six means about 10,000 gifts. The tolerance of 0.01 allows 600 either way, more
  // than six standard deviations (about 91), so chance alone hardly ever fails the test.
  constexpr int kCalls = 60000;
  int gifts = 0, before = 0;
  for (int i = 0; i < kCalls; ++i) {
    coins->GiveCoins();
    const int now = coins->coins.GetValue();
    EXPECT_LE(now - before, 2);
    // The comparison adds 1 for a call that gave something, whether one coin or two, so this
    // counts gifts and not coins.
    gifts += now != before;
    before = now;
  }
  EXPECT_NEAR(gifts / double(kCalls), 1.0 / 6, 0.01);
  EXPECT_EQ(h.find("CoinsText")->label()->text, std::to_string(before));
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);  // not stored until saved
  // Asking for one coin more than is held is refused whole, so the balance that Save() then stores
  // is still the full one.
  coins->Remove(before + 1);
  EXPECT_EQ(coins->coins.GetValue(), before);
  coins->Save();
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), before);
}

}  // namespace
}  // namespace vortiga
