// A purchase writes the coins and the item in one transaction of the
// preferences store: a child process buys in the shop in a loop, the parent
// kills it with SIGKILL at a random moment among the purchases, and then checks
// that the coins spent equal the prices of the items held.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "economy/purchaser.h"
#include "persistence/flag_strings.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/preferences.h"
#include "support/harness.h"
#include "support/reporting_child.h"

namespace vortiga {
namespace {

// A purchase writes the coins and the item in one transaction: killed at any
// moment inside purchases, the store holds both writes or neither, so the coins
// spent always equal the prices of the items granted.
constexpr int kStartCoins = 1000000;

struct Holdings {
  int coins = 0, keys = 0, fastStarts = 0, granted = 0;  // granted: the prices of what is held
  bool everythingOwned = true;
};

Holdings holdings(test::Harness& h) {
  Holdings out;
  out.coins = SPlayerPrefs::GetInt(stored_keys::coins);
  out.keys = h.prefs->getInt(stored_keys::keysCount);
  const std::string hats = SPlayerPrefs::GetString(stored_keys::hats, "100000000000000000.0");
  const std::string characters = SPlayerPrefs::GetString(stored_keys::characters, "1000.0");
  out.fastStarts = h.prefs->getInt(stored_keys::fastStartCount);
  out.granted = out.keys * catalogue::price(catalogue::Kind::LifeKey) +
                out.fastStarts * catalogue::price(catalogue::Kind::FastStart);
  for (int hat = catalogue::kFirstHat; hat <= catalogue::kLastHat; ++hat) {
    if (flag_strings::owned(hats, hat))
      out.granted += catalogue::hatPrice(hat);
    else
      out.everythingOwned = false;
  }
  if (flag_strings::owned(characters, 3))
    out.granted += catalogue::price(catalogue::Kind::Character, catalogue::kCharacter);
  else
    out.everythingOwned = false;
  return out;
}

void refill(test::Harness& h) {
  Preferences::Transaction t(*h.prefs);
  SPlayerPrefs::SetInt(stored_keys::coins, kStartCoins);
  SPlayerPrefs::SetString(stored_keys::hats, "100000000000000000.0");
  SPlayerPrefs::SetString(stored_keys::characters, "1000.0");
  h.prefs->setInt(stored_keys::keysCount, 0);
  h.prefs->setInt(stored_keys::fastStartCount, 0);
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  ASSERT_TRUE(t.commit());
}

[[noreturn]] void shopForever(const std::filesystem::path& dir, int run, int out) {
  test::Harness h(1, dir);
  h.log.setSink([](std::string_view) {});
  h.start(1);
  h.step();
  h.press("Shop");
  h.step();
  Purchaser* shop = h.behaviour<Purchaser>();
  std::mt19937 pick(static_cast<std::uint32_t>(run));
  for (;;) {
    const int what = std::uniform_int_distribution<int>(-1, 17)(pick);
    if (what == -1)
      shop->BuySkillFastStart();
    else if (what == 0)
      shop->BuyLifeKey();
    else if (what == 1)
      shop->BuyCharacter();
    else
      shop->BuyHat(catalogue::hatPrice(what + 1), what + 1);
    if (!test::reportLine(out, "p")) ::_exit(1);
  }
}

TEST(PurchaseCrash, APurchaseKilledAnywhereKeepsCoinsAndItemsTogether) {
  test::TempDir dir;
  {
    test::Harness h(1, dir.path());
    refill(h);
  }
  std::mt19937 rng(20261224);
  constexpr int kKillsInPurchases = 300;
  int killsInPurchases = 0, purchases = 0, runs = 0;
  while (killsInPurchases < kKillsInPurchases && runs < 3 * kKillsInPurchases) {
    test::ReportingChild shop([&](int out) { shopForever(dir.path(), runs, out); });
    ASSERT_TRUE(shop.started());
    // Wait for the shop's first purchase, then kill at a random moment among the next ones.
    shop.read(std::chrono::steady_clock::now() + std::chrono::seconds(10), 1);
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(rng));
    std::this_thread::sleep_for(delay);
    const bool killed = shop.end();
    ++runs;
    ASSERT_FALSE(shop.lines().empty()) << "no purchase was made in run " << runs;
    ASSERT_TRUE(killed);
    ++killsInPurchases;
    purchases += static_cast<int>(shop.lines().size());

    test::Harness h(1, dir.path());
    const Holdings held = holdings(h);
    ASSERT_EQ(kStartCoins - held.coins, held.granted)
        << "after kill " << runs << ": " << held.coins << " coins, " << held.keys << " keys, "
        << held.fastStarts << " fast starts";
    ASSERT_TRUE(h.logLines.empty()) << h.logLines.front();
    if (held.everythingOwned || held.coins < 2000) refill(h);
  }
  EXPECT_EQ(killsInPurchases, kKillsInPurchases);
  EXPECT_GT(purchases, kKillsInPurchases);
  std::printf("[ crash    ] purchases: %d kills inside purchases, %d purchases completed\n",
              killsInPurchases, purchases);
}

}  // namespace
}  // namespace vortiga
