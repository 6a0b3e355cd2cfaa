// The prize wheel on the menu's panel: spins that really turn and stop, the
// payout of the segment under the pointer, and spins that survive the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "economy/arrow.h"
#include "economy/roulette.h"
#include "economy/time.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/settings.h"
#include "support/files.h"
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

  // The pointer names the segment it paid.
  ASSERT_TRUE(pointer().nameObject);
  const auto prize = arrow::prizeOf(*pointer().nameObject);
  ASSERT_TRUE(prize);
  EXPECT_EQ(stored(), 10 + *prize);
  EXPECT_EQ(h.find("WheelCoins")->label()->text, std::to_string(10 + *prize));
}

// The label drawn under the pointer, read from the picture's geometry alone:
// the wedge edges of the face's art turned with the wheel, and the prize labels
// where the wheel carries them.
class DrawnWheel {
 public:
  DrawnWheel() {
    const std::string svg = test::fileText(Settings::assetDir() / "art" / "wheel.svg");
    // Each wedge is "M100,100 L<x>,<y> A...": the L point is the wedge's edge.
    for (std::size_t at = svg.find(" L"); at != std::string::npos; at = svg.find(" L", at + 1)) {
      float x = 0, y = 0;
      if (std::sscanf(svg.c_str() + at, " L%f,%f", &x, &y) == 2)
        edges_.push_back(wrap(std::atan2(100.0f - y, x - 100.0f)));  // art y runs down
    }
    std::sort(edges_.begin(), edges_.end());
  }
  std::size_t wedges() const { return edges_.size(); }
  // The text of the label inside the wedge under the pointer, or "" if none.
  std::string underPointer(test::Harness& h) const {
    const GameObject& wheel = *h.find("Roulette");
    const Vec3 centre = wheel.transform().position();
    const float turn = wheel.transform().rotation().angleZ();
    const Vec3 tip = h.find("Arrow")->transform().position() - centre;
    const float pointer = std::atan2(tip.y, tip.x);
    for (std::size_t i = 0; i < edges_.size(); ++i) {
      // A wedge runs counter-clockwise from one edge to the next.
      const float from = edges_[i] + turn;
      const float width = wrap(edges_[(i + 1) % edges_.size()] - edges_[i]);
      if (wrap(pointer - from) >= width) continue;
      for (const GameObject* s : wheel.transform().children()) {
        const Vec3 d = s->transform().position() - centre;
        if (wrap(std::atan2(d.y, d.x) - from) < width && s->label()) return s->label()->text;
      }
    }
    return "";
  }

 private:
  static float wrap(float a) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    a = std::fmod(a, kTurn);
    return a < 0 ? a + kTurn : a;
  }
  std::vector<float> edges_;
};

TEST_F(Wheel, EverySpinPaysTheLabelDrawnUnderThePointer) {
  const DrawnWheel drawn;
  ASSERT_EQ(drawn.wedges(), 8u);
  for (std::uint64_t seed = 1; seed <= 210; ++seed) {
    h.random.setSeed(seed);
    SPlayerPrefs::SetInt(stored_keys::coins, 0);
    wheel().TurnOnAvailable();
    wheel().Roll();
    ASSERT_TRUE(h.stepUntil([&] { return !wheel().isRoll; })) << seed;
    const std::string label = drawn.underPointer(h);
    EXPECT_EQ(std::to_string(stored()), label) << "seed " << seed;
    EXPECT_EQ(pointer().nameObject.value_or(""), label) << "seed " << seed;
  }
}

TEST_F(Wheel, AStopOnAWedgeEdgePaysTheWedgeThePointerEnteredLast) {
  // The wheel turns counter-clockwise: from the start, the pointer leaves the
  // top wedge ("25") for the one clockwise of it ("50") at a turn of 22.5°.
  struct Case {
    float degrees;
    const char* paid;
  } cases[] = {{0, "25"},      {22.4f, "25"},  {22.5f, "50"},  {22.6f, "50"},
               {67.5f, "100"}, {337.5f, "25"}, {337.4f, "75"}, {-22.5f, "25"}};
  for (const auto& c : cases) {
    wheel().transform().setLocalRotation(
        Quat::fromAngleZ(c.degrees * std::numbers::pi_v<float> / 180.0f));
    SPlayerPrefs::SetInt(stored_keys::coins, 0);
    pointer().nameObject = "250";  // a contact that came last says otherwise
    pointer().GiveCoins();
    EXPECT_EQ(std::to_string(stored()), c.paid) << c.degrees;
    EXPECT_EQ(pointer().nameObject.value_or(""), c.paid) << c.degrees;
  }
}

TEST_F(Wheel, ThePrizeGoesOntoTheBalanceAsStoredNow) {
  struct Case {
    int balance;
    std::optional<std::string> segment;
    int expected;
  } cases[] = {
      {10, "25", 35},  // the loaded balance does not count, the stored one does
      {999999975, "25", 1000000000},
      {999999976, "25", 999999976},  // past the limit: refused whole
  };
  for (const auto& c : cases) {
    SPlayerPrefs::SetInt(stored_keys::coins, 1234);
    h.find("WheelPanel")->setActive(false);
    h.find("WheelPanel")->setActive(true);  // the pointer loads 1234
    SPlayerPrefs::SetInt(stored_keys::coins, c.balance);
    pointer().nameObject = c.segment;  // the wheel stands at its start: "25" is under the pointer
    pointer().GiveCoins();
    EXPECT_EQ(stored(), c.expected) << *c.segment;
    EXPECT_EQ(h.find("WheelCoins")->label()->text, std::to_string(c.expected));
  }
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
