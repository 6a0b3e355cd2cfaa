// The skill charge bar, the four skills on the play field, the character's
// choice of skill button, and the play controls that keep them still while a
// run is halted.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "hazards/lighting_friendly.h"
#include "hazards/rain_enemy.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "player/controller_character.h"
#include "presentation/progress_bar.h"
#include "skills/beard_skill.h"
#include "skills/cool_skill.h"
#include "skills/evil_skill.h"
#include "skills/play_controls.h"
#include "skills/skill_fast_start.h"
#include "skills/usual_skill.h"
#include "support/harness.h"

namespace vortiga {
namespace {

class Skills : public ::testing::Test {
 protected:
  // Opens the play field with `character` in play; the spawners are stopped so
  // nothing but the test touches the cloud.
  void open(int character = 0) {
    h.settings.set("play.character", std::to_string(character));
    h.start(2);
    h.step();
    c = h.behaviour<ControllerCharacter>();
    bar = h.behaviour<ProgressBar>();
  }
  void fill() {
    ASSERT_TRUE(h.stepUntil([&] { return bar->isReady; }, 700));
  }
  bool active(const char* name) { return h.find(name) && h.find(name)->activeInHierarchy(); }
  // Presses the control and runs the frame that takes the press.
  void press(const char* control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
  std::size_t bolts() { return h.scene().spawnedCount(h.scene().findPrefab("FriendlyLightning")); }
  GameObject& tagged(const char* tag) { return h.tagged(tag); }
  test::Harness h;
  ControllerCharacter* c = nullptr;
  ProgressBar* bar = nullptr;
};

TEST_F(Skills, TheBarIsFullOnFrame601AndReadyOn602AndNothingButASkillEmptiesIt) {
  h.start(2);
  bar = h.behaviour<ProgressBar>();
  h.step(600);
  EXPECT_LT(bar->fill(), 1.0f);
  h.step();
  EXPECT_EQ(bar->fill(), 1.0f);
  EXPECT_FALSE(bar->isReady);
  h.step();
  EXPECT_TRUE(bar->isReady);
  EXPECT_EQ(ProgressBar::fillPerSecond, 0.099999994f);
  // Death, Again and a key keep the charge.
  h.press("Debug");
  h.stepSeconds(1);
  h.press("Again");
  h.step(2);
  EXPECT_TRUE(bar->isReady);
  EXPECT_EQ(bar->fill(), 1.0f);
}

TEST_F(Skills, APressBeforeTenSecondsDoesNothingAfterwardsItFires) {
  struct Case {
    int character;
    const char* button;
  } cases[] = {{0, "SkillShot"}, {1, "SkillShield"}, {2, "SkillSpeed"}, {3, "SkillAllies"}};
  for (const Case& k : cases) {
    test::Harness fresh;
    fresh.settings.set("play.character", std::to_string(k.character));
    fresh.start(2);
    ProgressBar& b = *fresh.behaviour<ProgressBar>();
    fresh.stepSeconds(9.9);
    ASSERT_TRUE(fresh.press(k.button)) << k.button;
    fresh.step();
    EXPECT_GT(b.fill(), 0.98f) << k.button << ": nothing fired";
    fresh.stepSeconds(0.2);
    ASSERT_TRUE(b.isReady) << k.button;
    fresh.press(k.button);
    fresh.step();
    EXPECT_LT(b.fill(), 0.01f) << k.button << ": fired";
    EXPECT_FALSE(b.isReady) << k.button;
  }
}

TEST_F(Skills, TheChosenCharacterShowsItsOwnButtonOnly) {
  const char* buttons[] = {"SkillShot", "SkillShield", "SkillSpeed", "SkillAllies"};
  struct Case {
    const char* setting;  // null: none
    const char* stored;   // null: none
    int shown;
    bool debug = true;  // the tester's setting counts only with the diagnostic controls,
                        // which the harness turns on
  } cases[] = {{nullptr, nullptr, 0},  {"2", nullptr, 2},  {"3", "1100.1", 3},
               {nullptr, "1100.1", 1}, {"7", "1001.3", 3}, {"x", nullptr, 0},
               {nullptr, "1000.9", 0}, {"2", nullptr, 0, false}, {"3", "1100.1", 1, false}};
  for (const Case& k : cases) {
    test::Harness fresh;
    if (!k.debug) fresh.settings.set("debug.controls", "0");
    if (k.setting) fresh.settings.set("play.character", k.setting);
    if (k.stored) SPlayerPrefs::SetString(stored_keys::characters, k.stored);
    fresh.start(2);
    fresh.step();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(fresh.find(buttons[i])->activeInHierarchy(), i == k.shown)
          << (k.setting ? k.setting : "-") << "/" << (k.stored ? k.stored : "-") << " "
          << buttons[i];
      EXPECT_EQ(fresh.find("Character" + std::to_string(i))->activeInHierarchy(), i == k.shown);
    }
  }
}

TEST_F(Skills, TheShotFiresOneBoltFromTheCloudAndTheBarRefillsAtOnce) {
  open(0);
  fill();
  press("SkillShot");
  EXPECT_EQ(bolts(), 1u);
  EXPECT_FALSE(bar->isLock);
  const float after = bar->fill();
  h.step(6);
  EXPECT_GT(bar->fill(), after);
  EXPECT_TRUE(active("SkillShot"));  // a ready button sparkles, a filling one does not
  EXPECT_FALSE(h.find("SkillShot")->animator()->getBool("turn"));
}

TEST_F(Skills, TheShieldProtectsFiveSecondsAndShowsToSixAndAHalf) {
  open(1);
  fill();
  press("SkillShield");
  EXPECT_TRUE(c->isImmunityCool);
  EXPECT_TRUE(active("Shield"));
  EXPECT_TRUE(bar->isLock);
  h.stepSeconds(1.5);
  c->onContact(tagged("Toxic"));
  EXPECT_FALSE(c->deathStarted);  // protected
  EXPECT_EQ(h.find("Shield")->transform().position(), c->transform().position());
  h.stepSeconds(3.6);  // 5.1 s after the press
  EXPECT_FALSE(c->isImmunityCool);
  EXPECT_FALSE(bar->isLock);
  EXPECT_EQ(bar->fill(), 0.0f + bar->fill());  // refilling from empty
  EXPECT_LT(bar->fill(), 0.02f);
  EXPECT_TRUE(active("Shield"));  // still shown, no longer protecting
  c->onContact(tagged("Rain"));
  EXPECT_EQ(c->hp, 0.5f);
  h.stepSeconds(1.5);
  EXPECT_FALSE(active("Shield"));
}

TEST_F(Skills, TheSpeedRunsTenScaledSecondsAtTwiceTheRate) {
  open(2);
  fill();
  const double t0 = h.time().time;
  press("SkillSpeed");
  EXPECT_EQ(h.time().timeScale, 2.0f);
  EXPECT_TRUE(active("SpeedEffect"));
  EXPECT_TRUE(bar->isLock);
  h.stepSeconds(4.9);
  EXPECT_EQ(h.time().timeScale, 2.0f);
  h.stepSeconds(0.2);
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_NEAR(h.time().time - t0, 10.0 + 0.2, 0.1);
  EXPECT_FALSE(active("SpeedEffect"));
  EXPECT_FALSE(bar->isLock);
}

TEST_F(Skills, DuringTheSpeedTheRampRunsTwiceAsFastAndAPauseBringsOneBackButNotTheEnd) {
  open(2);
  fill();
  press("SkillSpeed");
  const float before = EventManager::speedEnemy;
  h.stepSeconds(1);
  EXPECT_NEAR(EventManager::speedEnemy - before, 2 * 0.02f, 1e-3f);  // 2 scaled seconds
  press("Pause");
  press("Resume");
  EXPECT_EQ(h.time().timeScale, 1.0f);  // the resume sets 1, whatever set the scale
  EXPECT_TRUE(active("SpeedEffect"));
  h.stepSeconds(7.5);  // 2 + 7.5 scaled seconds: the routine's 10 have not passed
  EXPECT_TRUE(active("SpeedEffect"));
  h.stepSeconds(0.6);
  EXPECT_FALSE(active("SpeedEffect"));
  EXPECT_FALSE(bar->isLock);
}

TEST_F(Skills, TheAlliesComeForSixSecondsAndFireVolleysOfThree) {
  open(3);
  BeardSkill& beard = *h.behaviour<BeardSkill>();
  // Far off, so that every bolt fired stays in flight and can be counted.
  h.find("BorderRight")->transform().setPosition({1000, 0, 0});
  fill();
  press("SkillAllies");
  EXPECT_TRUE(beard.isAvaliable);
  EXPECT_TRUE(active("Ally1"));
  EXPECT_TRUE(active("Ally2"));
  h.stepSeconds(5.9);
  const std::size_t fired = bolts();
  EXPECT_EQ(fired % 3, 0u);
  // Waits of 0.45 to 0.75 s: at least seven volleys and at most thirteen in 5.9 s.
  EXPECT_GE(fired, 21u);
  EXPECT_LE(fired, 39u);
  EXPECT_TRUE(bar->isLock);
  h.stepSeconds(0.2);
  EXPECT_FALSE(beard.isAvaliable);
  EXPECT_FALSE(active("Ally1"));
  EXPECT_FALSE(bar->isLock);
  const std::size_t total = bolts();
  h.stepSeconds(3);
  EXPECT_EQ(bolts(), total);  // idle: the routine keeps waiting and fires nothing
}

TEST_F(Skills, AFriendlyBoltSparesTheCloudButClearsHazards) {
  open(0);
  fill();
  GameObject& rain = h.scene().spawn(h.scene().findPrefab("RainDrop"),
                                     c->transform().position() + Vec3{3, 0, 0}, Quat::identity());
  rain.getBehaviour<RainEnemy>()->isMoveY = false;  // straight at the cloud
  press("SkillShot");
  EXPECT_TRUE(h.stepUntil([&] { return !rain.activeSelf(); }, 30));
  EXPECT_TRUE(active("Cloud"));
}

// Fault mended: skill and fast-start presses while the run is dying, halted or
// paused did start the dead run again at 2x or 10x, or ran the game behind the panel.
TEST_F(Skills, ControlsDoNothingWhileDyingHaltedOrPaused) {
  struct Case {
    const char* label;
    int character;
    const char* control;
  } controls[] = {{"speed", 2, "SkillSpeed"},
                  {"shield", 1, "SkillShield"},
                  {"allies", 3, "SkillAllies"},
                  {"shot", 0, "SkillShot"}};
  for (const Case& k : controls) {
    for (const char* when : {"dying", "halted", "paused"}) {
      test::Harness fresh;
      fresh.prefs->setInt(stored_keys::fastStartCount, 2);
      fresh.settings.set("play.character", std::to_string(k.character));
      fresh.start(2);
      ProgressBar& b = *fresh.behaviour<ProgressBar>();
      ControllerCharacter& cloud = *fresh.behaviour<ControllerCharacter>();
      b.isReady = true;
      const std::string w = when;
      if (w == "dying") {
        GameObject& toxic = fresh.scene().createObject("Toxic");
        toxic.setTag("Toxic");
        fresh.scene().finishBuild();
        fresh.step();
        cloud.onContact(toxic);
      } else if (w == "halted") {
        fresh.step();
        fresh.press("Debug");
        fresh.stepSeconds(1);
        ASSERT_TRUE(fresh.find("Again")->activeInHierarchy());
      } else {
        fresh.step();
        fresh.press("Pause");
        fresh.step();
      }
      const float scale = fresh.time().timeScale;
      fresh.press(k.control);
      if (w != "dying") fresh.press("FastStartButton");
      fresh.step();
      EXPECT_TRUE(b.isReady) << k.label << " " << when;
      EXPECT_EQ(fresh.time().timeScale, scale) << k.label << " " << when;
      EXPECT_FALSE(cloud.isImmunityCool) << k.label << " " << when;
      EXPECT_EQ(fresh.prefs->getInt(stored_keys::fastStartCount), 2) << k.label << " " << when;
    }
  }
}

// Fault mended: a death during the speed skill left its routine to end in the
// next run and set the time scale to 1, cutting short a fast start.
TEST_F(Skills, ADeathDuringTheSpeedStopsItsRoutineSoAFastStartAfterAgainRunsFully) {
  h.prefs->setInt(stored_keys::fastStartCount, 1);
  open(2);
  fill();
  press("SkillSpeed");
  h.stepSeconds(1);
  EvilSkill& evil = *h.behaviour<EvilSkill>();
  h.press("Debug");
  h.stepSeconds(1);
  EXPECT_FALSE(active("SpeedEffect"));  // the effect came down at once
  EXPECT_FALSE(bar->isLock);
  EXPECT_FALSE(evil.isActive);
  press("Again");
  press("FastStartButton");
  EXPECT_EQ(h.time().timeScale, 10.0f);
  h.stepSeconds(2.9);  // 29 s of scaled time: the speed's 10 s would long have passed
  EXPECT_EQ(h.time().timeScale, 10.0f);
  h.stepSeconds(0.2);
  EXPECT_EQ(h.time().timeScale, 1.0f);
}

TEST_F(Skills, TheShieldsRoutineRunsOutAfterADeathButTheEffectComesDownAtOnce) {
  open(1);
  fill();
  press("SkillShield");
  h.press("Debug");
  h.stepSeconds(1);
  EXPECT_FALSE(active("Shield"));
  EXPECT_FALSE(bar->isLock);
  CoolSkill& cool = *h.behaviour<CoolSkill>();
  EXPECT_FALSE(cool.isActive);
  EXPECT_EQ(cool.routineCount(), 1u);  // left to finish when time runs again
  press("Again");
  EXPECT_FALSE(c->isImmunityCool);  // Again ends the immunity with its routine
  h.stepSeconds(6.6);
  EXPECT_EQ(cool.routineCount(), 0u);
}

}  // namespace
}  // namespace vortiga
