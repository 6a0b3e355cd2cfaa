// A purchase writes the coins and the item in one transaction of the
// preferences store: a child process buys in the shop in a loop, the parent
// kills it with SIGKILL at a random moment among the purchases, and then checks
// that the coins spent equal the prices of the items held.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    if (::write(out, "p\n", 2) != 2) ::_exit(1);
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
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      shopForever(dir.path(), runs, fds[1]);
    }
    ::close(fds[1]);
    // Wait for the shop's first purchase, then kill at a random moment among the next ones.
    std::string pending;
    std::string seen;
    const auto openBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find('p') == std::string::npos && std::chrono::steady_clock::now() < openBy) {
      char c[64];
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(fds[0], c, sizeof c);
      if (n <= 0) break;
      seen.append(c, static_cast<std::size_t>(n));
    }
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(rng));
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    char c[4096];
    for (ssize_t n; (n = ::read(fds[0], c, sizeof c)) > 0;)
      seen.append(c, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ++runs;
    ASSERT_NE(seen.find('p'), std::string::npos) << "no purchase was made in run " << runs;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ++killsInPurchases;
    purchases += static_cast<int>(std::count(seen.begin(), seen.end(), 'p'));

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
