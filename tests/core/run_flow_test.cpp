// The run flow of the play field: first-run flag, speed ramp, the death
// timeline, the death buttons and the tutorial.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "core/level.h"
#include "core/score.h"
#include "persistence/stored_keys.h"
#include "player/controller_character.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Drives whole runs frame by frame, from the splash or the play field, through death, the buttons
// and back to the menu. Cases write stored entries before openField() when the scene has to see
// them at its start, then press controls or raise events and step the harness so that they take
// effect. The speed, the first-run flag and the events are static members of EventManager, so they
// outlive a scene, and several cases check what carries over. The frame counts rest on 60 frames a
// second.
class RunFlow : public ::testing::Test {
 protected:
  void openField() {
    h.start(2);
    h.step();
  }
  // A missing object counts as inactive, so a false result does not prove that the object exists.
  bool active(const char* name) { return h.find(name) && h.find(name)->activeInHierarchy(); }
  test::Harness h;
};

TEST_F(RunFlow, FirstRunFlagFollowsTheStoredEntry) {
  struct Case {
    const char* label;
    bool stored;
    int value;
    bool expected;
  } cases[] = {{"one", true, 1, true},
               {"zero", true, 0, false},
               {"other", true, 5, false},
               {"absent", false, 0, false}};
  for (auto& c : cases) {
    test::Harness fresh;
    if (c.stored) fresh.prefs->setInt(stored_keys::isFirstRun, c.value);
    fresh.start(2);
    EXPECT_EQ(EventManager::isFirstRun, c.expected) << c.label;
    EXPECT_EQ(fresh.prefs->hasKey(stored_keys::isFirstRun), c.stored) << c.label;
    if (c.stored) {
      EXPECT_EQ(fresh.prefs->getInt(stored_keys::isFirstRun, -1), 0) << c.label;
    }
  }
}

TEST_F(RunFlow, FirstLaunchGoesToThePlayFieldAndLaterLaunchesToTheMenu) {
  h.start(0);
  h.stepSeconds(0.45);
  EXPECT_EQ(h.scene().buildIndex(), 0);
  h.stepSeconds(0.1);
  EXPECT_EQ(h.scene().buildIndex(), 2);
  EXPECT_TRUE(EventManager::isFirstRun);
  EXPECT_EQ(h.prefs->getInt(stored_keys::isFirstRun, -1), 0);
  EXPECT_EQ(h.engine->targetFrameRate(), 60);
  h.relaunch();
  h.start(0);
  h.stepSeconds(0.6);
  EXPECT_EQ(h.scene().buildIndex(), 1);
  // Any stored value means the game has been launched before; the splash leaves it as it is.
  for (int stored : {1, 5}) {
    test::Harness later;
    later.prefs->setInt(stored_keys::isFirstRun, stored);
    later.start(0);
    later.stepSeconds(0.6);
    EXPECT_EQ(later.scene().buildIndex(), 1) << stored;
    EXPECT_EQ(later.prefs->getInt(stored_keys::isFirstRun, -1), stored) << stored;
  }
}

TEST_F(RunFlow, SpeedRampsBy002PerScaledSecondAndStopsJustPastTen) {
  openField();
  h.behaviour<ControllerCharacter>()->isImmunity = true;  // no hazard ends this run
  const float start = EventManager::speedEnemy;
  h.stepSeconds(10);
  EXPECT_NEAR(EventManager::speedEnemy - start, 0.2f, 1e-3f);
  // A frame adds about 0.02 / 60 = 0.00033, so 9.9999 becomes about 10.0002. The limit does not
  // cut the value back to 10: the speed stays where the last step left it.
  EventManager::speedEnemy = 9.9999f;
  h.step();
  const float passed = EventManager::speedEnemy;
  EXPECT_GT(passed, 10.0f);
  h.step(60);
  EXPECT_EQ(EventManager::speedEnemy, passed);
  // A life key keeps the speed; Again sets exactly 6.
  EventManager::Key();
  EXPECT_EQ(EventManager::speedEnemy, passed);
  EventManager::Again();
  EXPECT_EQ(EventManager::speedEnemy, 6.0f);
}

TEST_F(RunFlow, ThePlayFieldOpenedAgainContinuesFromTheSpeedTheLastRunLeft) {
  openField();
  // A value far from 6 shows that opening the field does not reset the speed, as Again does.
  EventManager::speedEnemy = 9.3f;
  h.behaviour<EventManager>()->GoToMenu();
  h.step();
  ASSERT_EQ(h.scene().buildIndex(), 1);
  EXPECT_NEAR(EventManager::speedEnemy, 9.3f, 0.001f);  // the leaving frame still ramped
  h.engine->loadScene(2);
  h.step();
  EXPECT_NEAR(EventManager::speedEnemy, 9.3f, 0.001f);
}

TEST_F(RunFlow, ALethalContactHaltsTheRunWithTheThreeButtons) {
  openField();
  h.prefs->setInt(stored_keys::keysCount, 1);
  auto* cloud = h.behaviour<ControllerCharacter>();
  GameObject& toxic = h.scene().createObject("toxic");
  toxic.setTag("Toxic");
  h.scene().finishBuild();
  cloud->onContact(toxic);
  EXPECT_TRUE(cloud->gameObject().animator()->getBool("isDie"));
  // 0.25 s of scaled time to the death, then 0.05 s at a tenth of the speed.
  int frames = 0;
  while (h.time().timeScale == 1.0f && frames < 100) {
    h.step();
    ++frames;
  }
  EXPECT_NEAR(frames, 15, 1);
  EXPECT_FLOAT_EQ(h.time().timeScale, 0.1f);
  EXPECT_FALSE(active("Again"));
  frames = 0;
  while (!active("Again") && frames < 100) {
    h.step();
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_EQ(h.time().timeScale, 0.0f);
  EXPECT_TRUE(active("Exit"));
  // The key button stays hidden without keys (its behaviour read "KeysCount" at creation: 0).
  EXPECT_FALSE(active("Key"));
  // Halted: nothing that counts scaled time moves.
  const double clock = h.time().time;
  h.step(120);
  EXPECT_EQ(h.time().time, clock);
}

TEST_F(RunFlow, AgainRestartsTheRunAndHidesTheButtons) {
  openField();
  h.press("Debug");
  h.stepSeconds(1);
  ASSERT_TRUE(active("Again"));
  EventManager::speedEnemy = 8;
  ASSERT_TRUE(h.press("Again"));
  h.step();
  EXPECT_EQ(h.time().timeScale, 1.0f);
  // The frame after the press already ramps once, so the speed is one step above 6 and nothing of
  // the 8 set above remains.
  EXPECT_EQ(EventManager::speedEnemy, 6.0f + h.time().deltaTime * 0.02f);
  EXPECT_FALSE(active("Again"));
  EXPECT_FALSE(active("Exit"));
  EXPECT_FALSE(active("Key"));
}

TEST_F(RunFlow, ExitReportsTheLevelAndReturnsToTheMenuAtFullSpeed) {
  h.prefs->setInt(stored_keys::lvl, 7);
  openField();
  h.press("Debug");
  h.stepSeconds(1);
  ASSERT_EQ(h.time().timeScale, 0.0f);
  ASSERT_TRUE(h.press("Exit"));
  h.step();
  EXPECT_EQ(h.scene().buildIndex(), 1);
  EXPECT_EQ(h.time().timeScale, 1.0f);
  ASSERT_FALSE(h.analytics.events.empty());
  const auto& e = h.analytics.events.back();
  EXPECT_EQ(e.name, "level_quit");
  ASSERT_GE(e.params.size(), 2u);
  EXPECT_EQ(std::get<std::string>(e.params[0].second), "Main");
  EXPECT_EQ(e.params[1].first, "level");
  EXPECT_EQ(std::get<int>(e.params[1].second), 7);
}

TEST_F(RunFlow, ALifeKeyLetsTheHaltedRunGoOn) {
  h.prefs->setInt(stored_keys::keysCount, 1);
  openField();
  h.press("Debug");
  h.stepSeconds(1);
  ASSERT_TRUE(active("Key"));
  EventManager::speedEnemy = 8;
  ASSERT_TRUE(h.press("Key"));
  h.step(2);  // the press acts in a frame of zero length; the next one runs
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 0);
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_GT(EventManager::speedEnemy, 8.0f);
  EXPECT_FALSE(active("Again"));
  EXPECT_FALSE(active("Key"));
}

TEST_F(RunFlow, TheTutorialEndsOnEveryFrameWithATouch) {
  h.prefs->setInt(stored_keys::isFirstRun, 1);
  openField();
  ASSERT_TRUE(EventManager::isFirstRun);
  const int& ended = h.countRaises(EventManager::TutorialEndedEvent).count;
  h.step(5);
  EXPECT_EQ(ended, 0);
  h.touchBegin(300, 360);
  h.step(3);
  EXPECT_EQ(ended, 3);
  // Also while the run is halted after a death.
  h.press("Debug");
  h.stepSeconds(1);
  ASSERT_EQ(h.time().timeScale, 0.0f);
  const int before = ended;
  h.step(2);
  EXPECT_EQ(ended, before + 2);
}

TEST_F(RunFlow, TheFirstTouchOfTheTutorialHidesTheHandAndStartsScoreAndSpawners) {
  h.prefs->setInt(stored_keys::isFirstRun, 1);
  openField();
  EXPECT_TRUE(active("TutorialHand"));
  h.stepSeconds(10);
  EXPECT_EQ(h.scene().findPrefab("RainDrop")
                ? h.scene().spawnedCount(h.scene().findPrefab("RainDrop"))
                : 0u,
            0u);
  score* points = h.behaviour<score>();
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->count, 0);
  h.touchBegin(300, 360);
  h.step();
  EXPECT_FALSE(active("TutorialHand"));
  h.step(10);
  EXPECT_GT(points->count, 0);
  // Hazards now come: within 10 s something has been spawned.
  bool spawned = h.stepUntil(
      [&] {
        for (const char* p : {"RainDrop", "SnowFlake", "ToxicDrop"})
          if (const Prefab* prefab = h.scene().findPrefab(p);
              prefab && h.scene().spawnedCount(prefab) > 0)
            return true;
        return false;
      },
      600);
  EXPECT_TRUE(spawned);

  // The run halts at a death; on the tutorial run a touch raises the resume
  // again, but the count (and with it the best) waits for Again or a key,
  // from the first moment of the death on.
  h.touchEnd(300, 360);
  h.step();
  h.press("Debug");
  h.stepUntil([&] { return h.time().timeScale < 1; }, 60);
  const int dying = points->count;
  h.touchBegin(300, 360);
  h.stepSeconds(1);
  ASSERT_EQ(h.time().timeScale, 0.0f);
  EXPECT_EQ(points->count, dying);
  h.step(10);
  EXPECT_EQ(points->count, dying);
  h.touchEnd(300, 360);
  h.step();
  ASSERT_TRUE(h.press("Again"));
  h.step();
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), dying);
  h.touchBegin(300, 360);
  h.step(10);
  EXPECT_GT(points->count, 0);
}

TEST_F(RunFlow, AnUnloadedSceneLeavesNoHandlerOnAnyEvent) {
  openField();
  // A handler left behind would act on objects that went with their scene. The menu may subscribe
  // handlers of its own, so the lists are searched for the old scene's serial, taken before the
  // load, instead of being expected empty.
  const auto serial = h.scene().serial();
  std::size_t subscribed = 0;
  for (int i = 0; i < EventManager::eventCount; ++i)
    subscribed += EventManager::allEvents()[i]->size();
  // Guards against the loop below passing only because nothing had subscribed.
  EXPECT_GT(subscribed, 0u);
  h.engine->loadScene(1);
  h.step();
  for (int i = 0; i < EventManager::eventCount; ++i)
    for (const Handler& handler : EventManager::allEvents()[i]->handlers())
      EXPECT_NE(handler.sceneSerial, serial) << "event " << i;
}

}  // namespace
}  // namespace vortiga
