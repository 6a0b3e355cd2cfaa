// Fast-start charges and life keys on the play field: the counts as stored,
// the fast start's window, speed and immunity, and the key's revival.
#include <gtest/gtest.h>

#include <limits>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "player/controller_character.h"
#include "skills/key.h"
#include "skills/skill_fast_start.h"
#include "support/harness.h"

namespace vortiga {
namespace {

class Consumables : public ::testing::Test {
 protected:
  void open(int fastStarts, int keys) {
    h.prefs->setInt(stored_keys::fastStartCount, fastStarts);
    h.prefs->setInt(stored_keys::keysCount, keys);
    h.start(2);
    h.step();
    fast = h.behaviour<skillFastStart>();
    key = h.behaviour<Key>();
  }
  bool shown(const char* name) { return h.find(name)->activeInHierarchy(); }
  void press(const char* control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
  void die() {
    h.press("Debug");
    h.stepSeconds(1);
  }
  test::Harness h;
  skillFastStart* fast = nullptr;
  Key* key = nullptr;
};

TEST_F(Consumables, AFastStartRunsTenTimesFasterForThirtyScaledSecondsWithImmunity) {
  open(2, 0);
  auto& raised = h.countRaises(EventManager::FastStartEvent);
  EXPECT_TRUE(shown("FastStartButton"));
  EXPECT_EQ(h.find("FastStartCount")->label()->text, "2");
  press("FastStartButton");
  EXPECT_EQ(h.time().timeScale, 10.0f);
  EXPECT_EQ(raised.count, 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::fastStartCount), 1);  // stored at once
  EXPECT_EQ(h.find("FastStartCount")->label()->text, "1");
  auto* cloud = h.behaviour<ControllerCharacter>();
  EXPECT_TRUE(cloud->isImmunity);
  // Fault mended: a second press while it runs spent a second charge for nothing.
  press("FastStartButton");
  EXPECT_EQ(raised.count, 1);
  EXPECT_EQ(fast->countOfItems, 1);
  h.stepSeconds(0.3);  // the button hides 2.5 s of scaled time into the run
  EXPECT_FALSE(shown("FastStartButton"));
  h.stepSeconds(2.5);
  EXPECT_EQ(h.time().timeScale, 10.0f);
  h.stepSeconds(0.2);
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_TRUE(cloud->isImmunity);  // 33 s in all
  h.stepSeconds(2.9);
  EXPECT_TRUE(cloud->isImmunity);
  h.stepSeconds(0.2);
  EXPECT_FALSE(cloud->isImmunity);
}

TEST_F(Consumables, AgainOffersTheFastStartAnewWhileChargesRemain) {
  open(1, 0);
  press("FastStartButton");
  die();
  press("Again");
  EXPECT_EQ(h.time().timeScale, 1.0f);  // Again cut the fast start short
  EXPECT_FALSE(h.behaviour<ControllerCharacter>()->isImmunity);
  h.stepSeconds(2.6);
  EXPECT_FALSE(shown("FastStartButton"));  // the last charge was spent: not offered again
  fast->add(1);
  die();
  press("Again");
  EXPECT_TRUE(shown("FastStartButton"));
  h.stepSeconds(2.6);
  EXPECT_FALSE(shown("FastStartButton"));
}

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

TEST_F(Consumables, AKeyLetsTheHaltedRunGoOnOnce) {
  open(0, 1);
  auto& raised = h.countRaises(EventManager::KeyEvent);
  die();
  EXPECT_TRUE(shown("Key"));
  press("Key");
  EXPECT_EQ(raised.count, 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 0);
  EXPECT_EQ(h.find("KeyCount")->label()->text, "0");
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_FALSE(shown("Again"));
  EXPECT_FALSE(h.behaviour<ControllerCharacter>()->deathStarted);  // the next death counts
  die();
  EXPECT_TRUE(shown("Again"));
  EXPECT_FALSE(shown("Key"));  // no keys left: not offered
}

}  // namespace
}  // namespace vortiga
