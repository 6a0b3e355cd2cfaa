// The wheel panel as the menu builds it: named segments with colliders that
// come under the pointer as the wheel turns, and the open control's report.
#include <gtest/gtest.h>

#include <set>

#include "economy/arrow.h"
#include "economy/roulette.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct WheelPanel : ::testing::Test {
  test::Harness h;
  void SetUp() override {
    h.settings.set("ads.failLoads", "true");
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

}  // namespace
}  // namespace vortiga
