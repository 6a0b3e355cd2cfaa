// The wheel panel as the menu builds it: named segments with colliders that
// come under the pointer as the wheel turns, and the open control's report.
#include <gtest/gtest.h>

#include <set>

#include "economy/arrow.h"
#include "economy/roulette.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct WheelPanel : ::testing::Test {
  test::Harness h;
  void SetUp() override {
    h.settings.set(settings_keys::adsFailLoads, "true");
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Wheel"));
    h.step();
  }
};

TEST_F(WheelPanel, OpensWithItsReportAndEverySegmentIsAPrize) {
  EXPECT_TRUE(h.find("WheelPanel")->activeInHierarchy());
  int reports = 0;
  for (const auto& e : h.analytics.events) reports += e.name == "roulette_showed";
  EXPECT_EQ(reports, 1);
  int segments = 0;
  for (const GameObject* s : h.find("Roulette")->transform().children()) {
    ASSERT_NE(s->collider(), nullptr) << s->name();
    EXPECT_TRUE(arrow::prizeOf(s->name())) << s->name();
    ++segments;
  }
  EXPECT_EQ(segments, 8);
}

TEST_F(WheelPanel, EverySegmentComesUnderThePointerAsTheWheelTurns) {
  auto& wheel = *h.behaviour<roulette>();
  auto& pointer = *h.behaviour<arrow>();
  std::set<std::string> seen, all;
  for (const GameObject* s : h.find("Roulette")->transform().children()) all.insert(s->name());
  wheel.TurnOnAvailable();
  wheel.Roll();
  ASSERT_TRUE(h.stepUntil([&] {
    if (pointer.nameObject) seen.insert(*pointer.nameObject);
    return !wheel.isRoll;
  }));
  EXPECT_EQ(seen, all);
}

// The prize paid shows large over the wheel, flies to the balance and goes;
// with reduced motion it stays in its place and only fades.
TEST_F(WheelPanel, ThePrizePaidShowsLargeAndFliesToTheBalance) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    h.engine->reducedMotion = reduced;
    auto& wheel = *h.behaviour<roulette>();
    GameObject& prize = *h.find("WheelPrize");
    const Vec2 from = prize.uiRect()->offset;
    const int before = SPlayerPrefs::GetInt(stored_keys::coins);
    wheel.TurnOnAvailable();
    wheel.Roll();
    ASSERT_TRUE(h.stepUntil([&] { return !wheel.isRoll; }));
    h.step();
    const int paid = SPlayerPrefs::GetInt(stored_keys::coins) - before;
    ASSERT_GT(paid, 0);
    EXPECT_EQ(prize.label()->text, "+" + std::to_string(paid));
    float farthest = 0, size = 0, shown = 0;
    for (int i = 0; i < 150; ++i) {
      h.step();
      const Vec2 at = prize.uiRect()->offset;
      farthest = std::max(farthest, std::abs(at.x - from.x) + std::abs(at.y - from.y));
      size = std::max(size, prize.label()->fontSize);
      shown = std::max(shown, prize.label()->color.a);
    }
    EXPECT_GT(shown, 0.9f);
    EXPECT_GE(size, 100);  // large
    EXPECT_EQ(farthest > 300, !reduced) << farthest;
    EXPECT_EQ(prize.label()->color.a, 0);                                     // gone again
    EXPECT_EQ(h.find("WheelPrizeSound")->audio()->plays, reduced ? 2u : 1u);  // as it landed
  }
}

}  // namespace
}  // namespace vortiga
