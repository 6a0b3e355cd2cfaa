// Experience, levels and the level-up notice on the play field, and the run's
// progress stored on Again, on Exit and when the game closes during a run.
#include "core/exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "core/achievements.h"
#include "core/event_manager.h"
#include "core/level.h"
#include "economy/coins.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Feeds friendly-cloud events to the play field and checks how the experience bar fills, when the
// level rises and what is stored. A cloud adds 0.5 divided by the level, so a level takes about
// twice its number in clouds, and the bar then starts again from zero. Tests using the fixture's
// harness open the scene before they reach for its bar or level; those that need a new game for
// each case build a harness of their own.
struct Experience : ::testing::Test {
  test::Harness h;
  // Preferences are written before the scene starts, so that it opens with them. A level of 0
  // means no stored entry, and the first-run flag is cleared to keep the tutorial out of the way.
  void open(int storedLevel = 0, std::optional<float> storedFill = std::nullopt) {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    if (storedLevel) h.prefs->setInt(stored_keys::lvl, storedLevel);
    if (storedFill) h.prefs->setFloat(stored_keys::expCount, *storedFill);
    h.start(2);
    h.step();
  }
  exp& bar() { return *h.behaviour<exp>(); }
  level& lvl() { return *h.behaviour<level>(); }
  // Friendly clouds taken until the level rises; the bar starts where it is.
  int cloudsToLevelUp() {
    const int before = lvl().lvl;
    // The bound only ends a test whose level never rises; the longest level needs 199 clouds.
    for (int clouds = 1; clouds < 1000; ++clouds) {
      EventManager::TakeCloud();
      if (lvl().lvl != before) return clouds;
    }
    return -1;
  }
  bool shown(const char* name) { return h.find(name)->activeInHierarchy(); }
  std::string notice() { return h.find("NoticeText")->label()->text; }
};

TEST_F(Experience, CloudsPerLevelInSinglePrecisionUpToTheCap) {
  open();
  std::map<int, int> clouds;
  // Counts the levels where the rounded steps add up to just under one, so that one more cloud is
  // needed. At level 6 a step is 0.5 / 6, and 12 of them should fill the bar, but it takes 13.
  int shortOfOne = 0;
  for (int level = 1; level < 100; ++level) {
    ASSERT_EQ(lvl().lvl, level);
    clouds[level] = cloudsToLevelUp();
    shortOfOne += clouds[level] == 2 * level + 1;
    ASSERT_TRUE(clouds[level] == 2 * level || clouds[level] == 2 * level + 1) << level;
    EXPECT_EQ(bar().expCount, 0.0f);
  }
  EXPECT_EQ(clouds[1], 2);
  EXPECT_EQ(clouds[2], 4);
  EXPECT_EQ(clouds[6], 13);
  EXPECT_EQ(clouds[14], 29);
  EXPECT_EQ(clouds[99], 199);
  // Pins the rounding as a whole: a change in how the steps are summed could keep each level
  // within its two allowed counts and still move this total.
  EXPECT_EQ(shortOfOne, 48);
  // At the cap a cloud still gives the coin gift but no experience.
  EXPECT_EQ(lvl().lvl, 100);
  EXPECT_TRUE(bar().is100lvl);
  const int coinsBefore = h.behaviour<Coins>()->coins.GetValue();
  // At level 100 a step would be 0.005, so 400 clouds are enough to show a level that still rises.
  for (int i = 0; i < 400; ++i) EventManager::TakeCloud();
  EXPECT_EQ(lvl().lvl, 100);
  EXPECT_EQ(bar().expCount, 0.0f);
  EXPECT_GT(h.behaviour<Coins>()->coins.GetValue(), coinsBefore);
  EXPECT_EQ(h.find("Level")->label()->text, "100");
}

TEST_F(Experience, ALevelUpShowsItsNoticeAndACrownAtFifty) {
  open(49);
  const auto plays = h.find("LevelUpSound")->audio()->plays;
  EXPECT_EQ(cloudsToLevelUp(), 99);  // one of the levels one cloud short
  EXPECT_EQ(h.find("LevelUpSound")->audio()->plays, plays + 1);
  EXPECT_TRUE(shown("NoticeText"));
  EXPECT_TRUE(shown("NoticeBackground"));
  EXPECT_EQ(notice(), "New level!");
  EXPECT_TRUE(h.find("LevelUpCloud")->animator()->getBool("move"));
  h.stepSeconds(1.1);
  EXPECT_FALSE(h.find("LevelUpCloud")->animator()->getBool("move"));
  h.stepSeconds(2.5);  // 3.6 s: the crown comes next
  EXPECT_TRUE(shown("NoticeText"));
  EXPECT_EQ(notice(), "Crown unlocked!");
  h.stepSeconds(3.6);
  EXPECT_FALSE(shown("NoticeText"));
  EXPECT_EQ(cloudsToLevelUp(), 101);  // level 51: no crown
  // The same wait after level 50 found the crown notice showing, so a crown given here would be
  // seen.
  h.stepSeconds(3.6);
  EXPECT_FALSE(shown("NoticeText"));
  EXPECT_EQ(h.behaviour<Achievements>()->lvl, 51);
}

// Levels are held to 1 to 100 and the fill to 0 up to just under 1, with not-a-number read as 0.
// The upper limit is the largest float below 1, so a stored bar never opens already full. Level
// and fill are corrected separately: a level of -3 becomes 1 while its fill of 0.25 stays.
TEST_F(Experience, StoredValuesOutOfRangeAreHeldToTheirRange) {
  struct Case {
    int storedLevel;
    std::optional<float> storedFill;
    int level;
    float fill;
  } cases[] = {
      {150, std::nullopt, 100, 0},
      {-3, 0.25f, 1, 0.25f},
      {0, -1e30f, 1, 0},
      {0, std::numeric_limits<float>::quiet_NaN(), 1, 0},
      {0, std::numeric_limits<float>::infinity(), 1, std::nextafter(1.0f, 0.0f)},
      {2, 5.0f, 2, std::nextafter(1.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedLevel);
    test::Harness inner;
    inner.prefs->setInt(stored_keys::isFirstRun, 0);
    inner.prefs->setInt(stored_keys::lvl, c.storedLevel);
    if (c.storedFill) inner.prefs->setFloat(stored_keys::expCount, *c.storedFill);
    inner.start(2);
    inner.step();
    exp& e = *inner.behaviour<exp>();
    EXPECT_EQ(inner.behaviour<level>()->lvl, c.level);
    EXPECT_EQ(e.expCount, c.fill);
    EXPECT_EQ(e.addCountExp, 0.5f / static_cast<float>(c.level));
    EXPECT_EQ(e.is100lvl, c.level == 100);
    // Levelling goes on from there: a full bar rises a level with the next cloud.
    if (c.level < 100) {
      const int before = inner.behaviour<level>()->lvl;
      // Stops at the first rise, so the check below also catches a cloud that lifts the level by
      // more than one.
      for (int i = 0; i < 1000 && inner.behaviour<level>()->lvl == before; ++i)
        EventManager::TakeCloud();
      EXPECT_EQ(inner.behaviour<level>()->lvl, before + 1);
    }
  }
}

// The scene creates the bar before the level, the order in which the bar could work out its step
// from a level not yet loaded. Dividing by a level of 0 would make the step infinite and one cloud
// would fill the bar.
TEST_F(Experience, ABarStartedBeforeItsLevelNeverFillsAtOnce) {
  h.registry.add(60, "ExpFirst", [](Scene& s) {
    auto& e = s.createObject("Exp").addBehaviour<exp>();
    auto& l = s.createObject("Level").addBehaviour<level>();
    e.lvlScript = l;
    l.expScript = e;
  });
  h.prefs->setInt(stored_keys::lvl, 3);
  h.start(60);
  h.step();
  // 0.5 is the step at level 1, the largest a valid level gives, so an empty bar is at most half
  // full after one cloud.
  EXPECT_LE(h.behaviour<exp>()->addCountExp, 0.5f);
  EventManager::TakeCloud();
  EXPECT_EQ(h.behaviour<level>()->lvl, 3);
}

// At level 1 a cloud adds 0.5, taking 0.9 to 1.4; the 0.4 left over is dropped, and the step
// becomes 0.5 / 2.
TEST_F(Experience, ANearlyFullBarLevelsUpOnTheFirstCloudAndLosesTheRest) {
  open(1, 0.9f);
  EventManager::TakeCloud();
  EXPECT_EQ(lvl().lvl, 2);
  EXPECT_EQ(bar().expCount, 0.0f);
  EXPECT_EQ(bar().addCountExp, 0.25f);
}

TEST_F(Experience, TheRunsProgressIsStoredOnAgainOnExitAndWhenTheGameCloses) {
  for (const char* leave : {"Again", "Exit", "close"}) {
    SCOPED_TRACE(leave);
    test::Harness inner;
    inner.prefs->setInt(stored_keys::isFirstRun, 0);
    SPlayerPrefs::SetInt(stored_keys::coins, 7);
    inner.start(2);
    inner.step();
    for (int i = 0; i < 3; ++i) EventManager::TakeCloud();  // level 2 and a quarter
    inner.behaviour<Coins>()->AddCoin(5);
    // Read back instead of assumed: 7 stored and 5 added make 12, but the clouds may have given
    // coins as well.
    const int coins = inner.behaviour<Coins>()->coins.GetValue();
    ASSERT_GE(coins, 12);
    if (std::string(leave) == "close") {
      inner.close();
    } else {
      // Again and Exit belong to the death screen, so the run has to end first, with time for the
      // buttons to appear.
      ASSERT_TRUE(inner.press("Debug"));
      inner.stepSeconds(1.5);
      ASSERT_TRUE(inner.press(leave));
      inner.step(2);
    }
    EXPECT_EQ(inner.prefs->getInt(stored_keys::lvl), 2);
    // An exact comparison works because 0.25 has no rounding error in a float.
    EXPECT_EQ(inner.prefs->getFloat(stored_keys::expCount), 0.25f);
    inner.relaunch();  // the protected entries as the next launch reads them
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), coins);
  }
}

}  // namespace
}  // namespace vortiga
