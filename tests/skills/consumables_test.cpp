// What fast-start charges and life keys share: the counts as stored, none at
// or below zero, and no count past the largest 32-bit value.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "consumables_field.h"
#include "core/event_manager.h"

namespace vortiga {
namespace {

// Fault mended: counts are plain stored integers, and a stored -3 gave endless
// fast starts and revivals.
TEST_F(Consumables, ACountAtOrBelowZeroIsNone) {
  for (int stored : {0, -3}) {
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::fastStartCount, stored);
    fresh.prefs->setInt(stored_keys::keysCount, stored);
    fresh.start(2);
    fresh.step();
    EXPECT_FALSE(fresh.find("FastStartButton")->activeInHierarchy()) << stored;
    EXPECT_EQ(fresh.find("FastStartCount")->label()->text, std::to_string(stored));
    fresh.behaviour<skillFastStart>()->FastStart();
    EXPECT_EQ(fresh.time().timeScale, 1.0f) << stored;
    fresh.press("Debug");
    fresh.stepSeconds(1);
    EXPECT_FALSE(fresh.find("Key")->activeInHierarchy()) << stored;
    auto& raised = fresh.countRaises(EventManager::KeyEvent);
    fresh.behaviour<Key>()->KeyStart();
    EXPECT_EQ(raised.count, 0) << stored;
    EXPECT_EQ(fresh.prefs->getInt(stored_keys::keysCount), stored) << stored;
    EXPECT_EQ(fresh.time().timeScale, 0.0f) << stored;  // still halted
  }
}

TEST_F(Consumables, AddRefusesToPassTheLargest32BitValue) {
  open(0, 0);
  constexpr int kMax = std::numeric_limits<int>::max();
  fast->add(kMax - 1);
  key->add(kMax - 1);
  fast->add(1);
  key->add(1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::fastStartCount), kMax);
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), kMax);
  fast->add(1);
  key->add(1);
  EXPECT_EQ(fast->countOfItems, kMax);
  EXPECT_EQ(key->countOfItems, kMax);
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), kMax);
}

}  // namespace
}  // namespace vortiga
