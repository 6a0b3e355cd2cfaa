// The score and the pause menu: alone in a scene of their own, then as the
// play field wires them to its controls.
#include "core/score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_manager.h"
#include "core/pause_menu.h"
#include "persistence/stored_keys.h"
#include "player/controller_character.h"
#include "support/harness.h"

namespace vortiga {
namespace {

constexpr int kScoreScene = 50;

class Score : public ::testing::Test {
 protected:
  void open(test::Harness& with) {
    with.registry.add(kScoreScene, "ScoreOnly", [](Scene& s) {
      GameObject& o = s.createObject("Score");
      o.addLabel();
      auto& points = o.addBehaviour<score>();
      s.createObject("PauseMenu").addBehaviour<PauseMenu>().scoreScript = points;
    });
    with.start(kScoreScene);
    with.step();
  }
  void open() { open(h); }
  score& points() { return *h.behaviour<score>(); }
  PauseMenu& menu() { return *h.behaviour<PauseMenu>(); }
  std::string shown() { return h.find("Score")->label()->text; }
  // A count, what is added to it, and the label's text after.
  struct Added {
    int from, add;
    const char* text;
  };
  test::Harness h;
};

TEST_F(Score, CountsFramesNotTime) {
  for (float scale : {1.0f, 0.0f, 10.0f}) {
    SCOPED_TRACE(scale);
    test::Harness fresh;
    open(fresh);
    fresh.time().timeScale = scale;
    score& s = *fresh.behaviour<score>();
    const int before = s.count;
    fresh.step(42);
    EXPECT_EQ(s.count - before, 42);
  }
}

TEST_F(Score, ShowsAtLeastTenDigits) {
  open();
  const Added cases[] = {{0, 42, "0000000042"},
               {0, 1, "0000000001"},
               {999999999, 1, "1000000000"},
               {2000000000, 7, "2000000007"},
               {0, -42, "-0000000042"}};
  for (auto& c : cases) {
    points().count = c.from;
    points().AddCount(c.add);
    EXPECT_EQ(shown(), c.text);
  }
}

// Frame after frame the label's digits are counted up where they stand; a
// label written meanwhile by something else, or a count set by hand, is
// written whole again.
TEST_F(Score, CountingOnFromTheShownTextCarriesAndMeetsAnyOtherWrite) {
  open();
  const Added cases[] = {{8, 1, "0000000009"},
               {9, 1, "0000000010"},
               {99998, 2, "0000100000"},
               {999999999, 1, "1000000000"},
               {2147483645, 2, "2147483647"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    points().count = c.from;
    points().AddCount(0);  // the label shows `from`
    const auto revision = h.find("Score")->label()->revision;
    points().AddCount(c.add);
    EXPECT_EQ(shown(), c.text);
    EXPECT_GT(h.find("Score")->label()->revision, revision);
  }
  points().count = 41;
  points().AddCount(1);
  h.find("Score")->label()->setText("paused");
  points().AddCount(1);
  EXPECT_EQ(shown(), "0000000043");
  points().count = 500;  // the label still shows 43
  points().AddCount(1);
  EXPECT_EQ(shown(), "0000000501");
}

TEST_F(Score, ABonusDoublesThePointsAndTheFirstToEndClearsIt) {
  open();
  points().BonusScore();
  int before = points().count;
  h.step(60);
  EXPECT_EQ(points().count - before, 120);
  h.stepSeconds(5);
  points().BonusScore();  // a second bonus, 6 s into the first
  h.stepSeconds(3.9);
  EXPECT_TRUE(points().bonusScore);
  h.stepSeconds(0.2);
  EXPECT_FALSE(points().bonusScore) << "the first routine ends and clears the flag";
  before = points().count;
  h.step(60);
  EXPECT_EQ(points().count - before, 60);
}

TEST_F(Score, TheCapIsTestedBeforeAdding) {
  open();
  points().count = points().maxValue - 1;
  points().bonusScore = true;
  h.step(5);
  EXPECT_EQ(points().count, 1000000001);
  EXPECT_EQ(shown(), "1000000001");
}

TEST_F(Score, OnlyAStrictlyBetterRunIsStored) {
  struct Case {
    const char* label;
    int stored;  // -1: no entry
    std::vector<int> runs;
    int expected;  // -1: still no entry
  } cases[] = {{"first run", -1, {1}, 1},
               {"empty run", -1, {0}, -1},
               {"equal", 100, {100}, 100},
               {"better then worse", 100, {500, 300}, 500},
               {"worse", 100, {99}, 100}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::Harness fresh;
    if (c.stored >= 0) fresh.prefs->setInt(stored_keys::score, c.stored);
    open(fresh);
    score& s = *fresh.behaviour<score>();
    EXPECT_EQ(s.bestscore, std::max(c.stored, 0));
    for (int run : c.runs) {
      s.count = run;
      s.StartAgain();
      EXPECT_EQ(s.count, 0);
      EXPECT_FALSE(s.isPaused);
    }
    EXPECT_EQ(fresh.prefs->hasKey(stored_keys::score), c.expected >= 0);
    EXPECT_EQ(fresh.prefs->getInt(stored_keys::score, -1), c.expected);
    EXPECT_EQ(s.bestscore, std::max(c.expected, 0));
  }
}

TEST_F(Score, TheBusStopsAndRestartsTheCount) {
  open();
  EventManager::Death();
  const int atDeath = points().count;
  h.step(30);
  EXPECT_EQ(points().count, atDeath);
  EventManager::Key();  // the run goes on from where it stopped
  h.step(10);
  EXPECT_EQ(points().count, atDeath + 10);
  EventManager::Death();
  EventManager::Resume();
  h.step(10);
  EXPECT_EQ(points().count, atDeath + 20);
}

TEST_F(Score, TheTutorialRunCountsNothingUntilResume) {
  EventManager::isFirstRun = true;
  open();
  h.step(100);
  EXPECT_EQ(points().count, 0);
  EXPECT_EQ(shown(), "");
  EventManager::Resume();
  h.step(3);
  EXPECT_EQ(points().count, 3);
}

TEST_F(Score, ThePauseMenuSetsTheTimeScaleAndTheScoresFlagTogether) {
  open();
  menu().Pause();
  menu().Pause();
  EXPECT_EQ(h.time().timeScale, 0.0f);
  EXPECT_TRUE(points().isPaused);
  const int paused = points().count;
  h.step(20);
  EXPECT_EQ(points().count, paused);
  menu().UnPause();
  menu().UnPause();
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_FALSE(points().isPaused);
  h.step(20);
  EXPECT_EQ(points().count, paused + 20);

  // Resuming ends a fast start's speed-up, and counts on through a halt after a death.
  h.time().timeScale = 10;
  menu().Pause();
  menu().UnPause();
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EventManager::Death();
  h.time().timeScale = 0;
  menu().UnPause();
  const int halted = points().count;
  h.step(5);
  EXPECT_EQ(points().count, halted + 5);
}

// The play field's controls: Again and Exit store a new best, and so does
// leaving the game in the middle of a run.
class ScoreOnThePlayField : public ::testing::Test {
 protected:
  void SetUp() override { openField(); }
  void openField() {
    h.start(2);
    h.step();
    h.behaviour<ControllerCharacter>()->isImmunity = true;
  }
  score& points() { return *h.behaviour<score>(); }
  void dieAndHalt() {
    EventManager::Death();
    ASSERT_TRUE(h.stepUntil([&] { return h.find("Again")->activeInHierarchy(); }, 200));
  }
  test::Harness h;
};

TEST_F(ScoreOnThePlayField, AgainStoresTheBestAndCountsFromZero) {
  h.step(300);
  dieAndHalt();
  const int run = points().count;
  ASSERT_GT(run, 300);
  ASSERT_TRUE(h.press("Again"));
  h.step();
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run);
  EXPECT_EQ(points().count, 1) << "counting again from 0";
  EXPECT_EQ(h.time().timeScale, 1.0f);
  h.step(100);
  dieAndHalt();
  ASSERT_TRUE(h.press("Again"));
  h.step();
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run) << "a shorter run keeps the best";
}

TEST_F(ScoreOnThePlayField, ExitStoresTheBestBeforeTheMenuLoads) {
  h.step(200);
  dieAndHalt();
  const int run = points().count;
  // Pressed between frames: the menu loads only at the end of the next frame,
  // and the best is already stored.
  h.find("Exit")->button()->press();
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run);
  h.step();
  EXPECT_EQ(h.scene().buildIndex(), 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run);
  // A shorter run left by Exit keeps the best.
  h.engine->loadScene(2);
  h.step(2);  // the load ends the first frame; the second starts the field
  h.behaviour<ControllerCharacter>()->isImmunity = true;
  EXPECT_EQ(points().bestscore, run);
  h.step(20);
  dieAndHalt();
  ASSERT_TRUE(h.press("Exit"));
  h.step();
  EXPECT_EQ(h.scene().buildIndex(), 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run);
}

TEST_F(ScoreOnThePlayField, LeavingTheGameDuringARunKeepsANewBest) {
  h.step(240);
  const int run = points().count;
  h.close();  // the game quits: the scene unloads with the engine
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run);
  h.relaunch();
  openField();
  EXPECT_EQ(points().bestscore, run);
  // Quitting after a worse run leaves the best alone.
  h.step(30);
  h.engine->quit();
  h.close();
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), run);
}

TEST_F(ScoreOnThePlayField, PauseAndResumeControls) {
  ASSERT_TRUE(h.press("Pause"));
  h.step();
  EXPECT_EQ(h.time().timeScale, 0.0f);
  EXPECT_TRUE(points().isPaused);
  ASSERT_TRUE(h.find("PausePanel")->activeInHierarchy());
  const int paused = points().count;
  h.step(30);
  EXPECT_EQ(points().count, paused);
  ASSERT_TRUE(h.press("Resume"));
  h.step();
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_FALSE(points().isPaused);
  EXPECT_FALSE(h.find("PausePanel")->activeInHierarchy());
  EXPECT_FALSE(h.press("Resume")) << "hidden with its panel";
}

}  // namespace
}  // namespace vortiga
