// The shared random source: its ranges and its replayability.
#include "platform/services/random.h"

#include <gtest/gtest.h>

#include <set>

namespace vortiga {
namespace {

// Samples a seeded Random many times to check its bounds and how far the draws reach, then
// compares generators with equal and different seeds.
TEST(Random, WholeNumbersAreHalfOpenAndRealsReachBothEnds) {
  Random r(3);
  std::set<int> seen;
  for (int i = 0; i < 3000; ++i) {
    const int v = r.range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.range(4, 4), 4);  // an empty range gives its lower bound
  EXPECT_EQ(r.range(4, 1), 4);
  // Starting at the opposite ends makes the first draw replace both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    const float f = r.range(0.0f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1 - 1e-4f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // Two seeds may agree on single draws, so one difference in the hundred is enough.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace vortiga
