// The prize wheel on the menu's panel: spins that really turn and stop, the
// payout of the segment under the pointer, and spins that survive the panel.
#include <gtest/gtest.h>

#include "economy/arrow.h"
#include "economy/roulette.h"
#include "economy/time.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

constexpr int kMenu = 1;

class Wheel : public ::testing::Test {
 protected:
  void SetUp() override {
    h.start(kMenu);
    h.step();
    ASSERT_TRUE(h.press("Wheel"));
    h.step();
  }
  roulette& wheel() { return *h.behaviour<roulette>(); }
  arrow& pointer() { return *h.behaviour<arrow>(); }
  int stored() { return SPlayerPrefs::GetInt(stored_keys::coins, 0); }
  test::Harness h;
};

TEST_F(Wheel, RollDoesNothingUnlessASpinIsAvailableAndNotUnderWay) {
  EXPECT_FALSE(wheel().isAvaliable);
  EXPECT_FLOAT_EQ(h.find("Spin")->image()->color.a, 0.4f);
  ASSERT_TRUE(h.press("Spin"));
  h.step();
  EXPECT_FALSE(wheel().isRoll);
  wheel().TurnOnAvailable();
  EXPECT_FLOAT_EQ(h.find("Spin")->image()->color.a, 1.0f);
  wheel().Roll();
  EXPECT_TRUE(wheel().isRoll);
  EXPECT_FALSE(wheel().isAvaliable) << "the spin is used up";
  const auto routines = wheel().routineCount();
  wheel().Roll();
  EXPECT_EQ(wheel().routineCount(), routines) << "a second Roll starts nothing";
}

TEST_F(Wheel, ASpinTurnsSlowsStopsAndPaysTheSegmentUnderThePointer) {
  SPlayerPrefs::SetInt(stored_keys::coins, 10);
  wheel().TurnOnAvailable();
  const double t0 = h.time().time;
  wheel().Roll();
  float top = 0, angleBefore = wheel().transform().localRotation().angleZ();
  bool turned = false;
  ASSERT_TRUE(h.stepUntil([&] {
    top = std::max(top, wheel().speed);
    turned |= wheel().transform().localRotation().angleZ() != angleBefore;
    return !wheel().isRoll;
  }));
  const double took = h.time().time - t0;
  EXPECT_GE(took, 4.5 - 1e-6);
  EXPECT_LE(took, 6.5 + 1.0 / 60);
  EXPECT_TRUE(turned);
  EXPECT_GT(top, 5.9f) << "at least 2 s of speeding up";
  EXPECT_LT(top, 7.1f) << "then it hovers at 7";
  EXPECT_EQ(wheel().speed, 0);
  EXPECT_FALSE(wheel().isAvaliable);

  // The pointer heard the segments go by, and the last one is the one under it.
  ASSERT_TRUE(pointer().nameObject);
  const GameObject* under = pointer().segmentByAngle();
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(*pointer().nameObject, under->name());
  const int prize = *arrow::prizeOf(under->name());
  EXPECT_EQ(stored(), 10 + prize);
  EXPECT_EQ(h.find("WheelCoins")->label()->text, std::to_string(10 + prize));
}

TEST_F(Wheel, ThePrizeGoesOntoTheBalanceAsStoredNow) {
  struct Case {
    int balance;
    std::optional<std::string> segment;
    int expected;
  } cases[] = {
      {10, "100", 110},  // the loaded balance does not count, the stored one does
      {0, "75", 75},     // any decimal name is a prize
      {999999950, "50", 1000000000},
      {999999951, "50", 999999951},  // past the limit: refused whole
  };
  for (const auto& c : cases) {
    SPlayerPrefs::SetInt(stored_keys::coins, 1234);
    h.find("WheelPanel")->setActive(false);
    h.find("WheelPanel")->setActive(true);  // the pointer loads 1234
    SPlayerPrefs::SetInt(stored_keys::coins, c.balance);
    pointer().nameObject = c.segment;
    pointer().GiveCoins();
    EXPECT_EQ(stored(), c.expected) << *c.segment;
    EXPECT_EQ(h.find("WheelCoins")->label()->text, std::to_string(c.expected));
  }
}

TEST_F(Wheel, ANameThatIsNoPrizeFallsBackToTheAngle) {
  SPlayerPrefs::SetInt(stored_keys::coins, 0);
  for (const char* bad : {"x", "-5", "", "99999999999", "12a"}) {
    pointer().nameObject = bad;
    const int before = stored();
    const int paid = pointer().GiveCoins();
    // The wheel stands at its start: the top segment, "25", is under the pointer.
    EXPECT_EQ(paid, 25) << bad;
    EXPECT_EQ(stored(), before + 25) << bad;
  }
  pointer().nameObject.reset();
  EXPECT_EQ(pointer().GiveCoins(), 25) << "nothing touched yet";
}

TEST_F(Wheel, ClosingThePanelMidSpinPaysAtOnce) {
  SPlayerPrefs::SetInt(stored_keys::coins, 0);
  roulette::StorePendingSpin();
  h.find("WheelPanel")->setActive(false);
  h.find("WheelPanel")->setActive(true);
  EXPECT_TRUE(wheel().isAvaliable) << "a stored spin is available";
  wheel().Roll();
  h.stepSeconds(1.5);
  ASSERT_TRUE(h.press("WheelClose"));
  h.step();
  EXPECT_FALSE(wheel().isRoll);
  EXPECT_GT(stored(), 0);
  EXPECT_FALSE(roulette::HasPendingSpin());
  h.find("WheelPanel")->setActive(true);
  EXPECT_FALSE(wheel().isAvaliable) << "paid spins are gone";
}

TEST_F(Wheel, AnEarnedSpinSurvivesLeavingTheMenuUntilItIsPaid) {
  roulette::StorePendingSpin();
  h.relaunch();
  h.start(kMenu);
  h.step();
  ASSERT_TRUE(h.press("Wheel"));
  h.step();
  EXPECT_TRUE(wheel().isAvaliable);
  SPlayerPrefs::SetInt(stored_keys::coins, 0);
  wheel().Roll();
  h.stepSeconds(1);
  h.relaunch();  // the game ends mid-spin: the spin is paid as it goes
  EXPECT_FALSE(roulette::HasPendingSpin());
  EXPECT_GT(stored(), 0);
}

TEST_F(Wheel, TheCountdownShowsTheTimeLeftWhileTheCooldownRuns) {
  time& cooldown = *h.behaviour<time>();
  h.step();
  EXPECT_EQ(h.find("WheelCountdown")->label()->text, "") << "no network time known";
  cooldown.serverTime = *DateTime::fromCivil(2025, 3, 1, 10, 0, 0);
  cooldown.serverTimeKnown = true;
  cooldown.savedTime = *DateTime::fromCivil(2025, 3, 1, 11, 0, 0);
  h.time().timeScale = 0;
  h.step();
  EXPECT_EQ(h.find("WheelCountdown")->label()->text, "1:0:0");
  cooldown.savedTime = cooldown.serverTime.plusSeconds(59 * 60 + 7.9);
  h.step();
  EXPECT_EQ(h.find("WheelCountdown")->label()->text, "0:59:7");
  h.time().timeScale = 1;
  cooldown.savedTime = cooldown.serverTime.plusSeconds(0.5);
  h.stepSeconds(1);
  EXPECT_EQ(h.find("WheelCountdown")->label()->text, "") << "ran out as the frames passed";
}

}  // namespace
}  // namespace vortiga
