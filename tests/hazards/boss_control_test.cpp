// The boss fight on the play field: appearance turns, the health bar and its
// taps, the leave, the shield boss, the hold on the hazard spawner, the bolts'
// turns and the shaking camera.
#include "hazards/boss_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/event_manager.h"
#include "hazards/spawn_manager.h"
#include "persistence/stored_keys.h"
#include "player/controller_character.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/camera_shake.h"
#include "scenes/layers.h"
#include "support/harness.h"

namespace vortiga {
namespace {

class Boss : public ::testing::Test {
 protected:
  void open() {
    h.start(2);
    h.step();
    fight = h.behaviour<BossControl>();
    bar = h.behaviour<BossHpSlider>();
    spawner = h.behaviour<SpawnManager>();
    immune();
  }
  // The cloud cannot die, so the clock runs on.
  void immune() { h.behaviour<ControllerCharacter>()->isImmunity = true; }
  bool active(const char* name) { return h.find(name)->activeSelf(); }
  bool formOn() { return fight->isAvaliable || fight->isAvaiableShield; }
  bool shaking() { return h.find("MainCamera")->animator()->getBool("shake"); }
  // A tap on the boss's body: a touch that begins and ends there.
  void tapBoss() {
    const Vec3 at = h.find("BossBody")->transform().position();
    const Vec2 p = h.scene().camera().worldToScreen(at, h.scene().screen());
    h.touchBegin(p.x, p.y);
    h.step();
    h.touchEnd(p.x, p.y);
    h.step();
  }
  // Runs `seconds` of real time and counts the instances of `prefab` that came
  // on (a recycled instance is off for at least a frame before it comes back).
  int spawnsOver(const Prefab* prefab, double seconds) {
    std::set<GameObject*> was;
    int spawns = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      h.step();
      std::set<GameObject*> now;
      for (GameObject* o : h.scene().objects())
        if (o->prefab() == prefab && o->activeSelf()) {
          now.insert(o);
          if (!was.count(o) && spawns++ == 0) firstAt = o->transform().position();
        }
      was = std::move(now);
    }
    return spawns;
  }
  Vec3 firstAt;
  test::Harness h;
  BossControl* fight = nullptr;
  BossHpSlider* bar = nullptr;
  SpawnManager* spawner = nullptr;
};

TEST_F(Boss, FormsComeAtLeast44SecondsApartTheFirstAfter44To63) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    test::Harness g(seed);
    g.start(2);
    g.step();
    auto* f = g.behaviour<BossControl>();
    g.behaviour<ControllerCharacter>()->isImmunity = true;
    std::vector<double> comes;
    bool was = false;
    for (int frame = 0; frame < 60 * 200; ++frame) {
      g.step();
      // The immunity lasts while nothing ends it; keep the cloud alive.
      g.behaviour<ControllerCharacter>()->isImmunity = true;
      const bool on = f->isAvaliable || f->isAvaiableShield;
      if (on && !was) comes.push_back(g.time().time);
      if (f->isAvaliable && g.scene().find("BossHpSlider")->activeSelf())
        g.behaviour<BossHpSlider>()->setHealth(0);  // beat it at once
      was = on;
    }
    ASSERT_GE(comes.size(), 2u) << seed;
    EXPECT_GE(comes[0], 44.0) << seed;
    EXPECT_LE(comes[0], 63.1) << seed;
    for (std::size_t i = 1; i < comes.size(); ++i) EXPECT_GE(comes[i] - comes[i - 1], 44.0) << seed;
  }
}

TEST_F(Boss, TwelveTapsInHalfASecondEndAFreshFightFourASecondOnlyHoldIt) {
  open();
  fight->On();
  h.step();
  EXPECT_EQ(bar->health(), 1.0f);
  EXPECT_TRUE(active("BossHand"));
  for (int i = 0; i < 8; ++i) {  // 4 a second for 2 s
    tapBoss();
    h.step(13);
  }
  EXPECT_GT(bar->health(), 0.5f);
  EXPECT_TRUE(fight->isAvaliable);
  EXPECT_FALSE(active("BossHand"));  // shown for the first 1.6 s only
  bar->setHealth(1);
  for (int i = 0; i < 12; ++i) {  // twelve taps within half a second (2 frames each)
    tapBoss();
    h.step(0);
  }
  h.step();
  EXPECT_FALSE(fight->isAvaliable);
  EXPECT_FALSE(active("BossHpSlider"));
  // Beaten: the body stays 3 s, its flag "active" down, then it goes and hazards come again.
  EXPECT_TRUE(active("Boss"));
  EXPECT_FALSE(h.find("BossBody")->animator()->getBool("active"));
  EXPECT_FALSE(shaking());
  EXPECT_TRUE(spawner->bossHold);
  h.stepSeconds(2.9);
  EXPECT_TRUE(active("Boss"));
  h.stepSeconds(0.2);
  EXPECT_FALSE(active("Boss"));
  EXPECT_FALSE(spawner->bossHold);
}

TEST_F(Boss, TapsCountWhileTheRunIsHalted) {
  open();
  fight->On();
  h.step();
  h.time().timeScale = 0;
  tapBoss();
  EXPECT_NEAR(bar->health(), 0.9f, 1e-5f);
}

TEST_F(Boss, TheBossFiresPairsFromItsAttackPointTurnedAboutEightDegrees) {
  const Quat q = BossControl::normalised({0, 0, -0.07f, 1});
  EXPECT_NEAR(q.angleZ() * 180 / 3.14159265f, -8.0f, 0.01f);
  EXPECT_NEAR(BossControl::normalised({0, 0, 0.07f, 1}).angleZ() * 180 / 3.14159265f, 8.0f, 0.01f);
  open();
  fight->On();
  const Prefab* bolts[] = {h.scene().findPrefab("BossLightning"),
                           h.scene().findPrefab("BossLightningUp"),
                           h.scene().findPrefab("BossLightningDown")};
  std::size_t released = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    h.step();
    for (GameObject* o : h.scene().objects()) {
      if (!o->activeSelf() || !o->prefab()) continue;
      for (int k = 0; k < 3; ++k)
        if (o->prefab() == bolts[k]) {
          const float degrees = o->transform().rotation().angleZ() * 180 / 3.14159265f;
          EXPECT_NEAR(degrees, k == 0 ? 0.0f : k == 1 ? -8.0f : 8.0f, 0.01f);
        }
    }
  }
  for (const Prefab* p : bolts) released += h.scene().spawnedCount(p) + h.scene().idleCount(p);
  EXPECT_GE(released, 2u);
}

TEST_F(Boss, TheShieldBossStaysElevenSecondsAndFiresFromItsMuzzle) {
  open();
  fight->OnShieldBoss();
  EXPECT_TRUE(shaking());
  EXPECT_TRUE(active("ShieldBoss"));
  EXPECT_TRUE(spawner->bossHold);
  const Prefab* straight = h.scene().findPrefab("BossLightning");
  const int released = spawnsOver(straight, 10.9);
  const Vec3 muzzle = h.find("ShieldBossMuzzle")->transform().position();  // its x stays
  EXPECT_TRUE(fight->isAvaiableShield);
  // Waits of 0.6 to 1.0 s once the first short wait began: at least nine by now.
  EXPECT_GE(released, 9);
  EXPECT_LE(released, 18);
  EXPECT_NEAR(firstAt.x, muzzle.x, 0.2f);
  h.stepSeconds(0.2);
  EXPECT_FALSE(fight->isAvaiableShield);
  EXPECT_FALSE(shaking());
  EXPECT_TRUE(active("ShieldBoss"));
  h.stepSeconds(0.5);
  EXPECT_FALSE(active("ShieldBoss"));
  EXPECT_FALSE(spawner->bossHold);
}

TEST_F(Boss, TheCameraReallyShakesWhileAFormIsOnAndStandsStillAfter) {
  open();
  const Vec3 rest = h.scene().camera().position;
  fight->On();
  double moved = 0;
  for (int i = 0; i < 30; ++i) {
    h.step();
    const Vec3 p = h.scene().camera().position;
    moved = std::max(moved, static_cast<double>(std::hypot(p.x - rest.x, p.y - rest.y)));
  }
  EXPECT_GT(moved, 0.05);
  EXPECT_LT(moved, 0.3);
  fight->OffButton();
  h.step(2);
  EXPECT_EQ(h.scene().camera().position, rest);
}

// Fault mended: the tutorial's resume on every touch switched the hazard
// spawner on through the warning and the whole fight, and OffButton during a
// warning left it on through the fight that followed.
TEST_F(Boss, TheFightHoldsTheSpawnerWhateverTheTutorialAndOffButtonDo) {
  h.prefs->setInt(stored_keys::isFirstRun, 1);
  open();
  ASSERT_TRUE(EventManager::isFirstRun);
  ASSERT_TRUE(h.stepUntil([&] { return h.find("BossWarning")->activeSelf(); }, 60 * 70));
  immune();
  EXPECT_TRUE(spawner->bossHold);
  fight->OffButton();                // during the warning: the form still comes
  EventManager::Resume();            // the tutorial's resume on a touch
  EXPECT_TRUE(spawner->spawning());  // OffButton ended the warning's hold, not the warning
  ASSERT_TRUE(h.stepUntil([&] { return formOn(); }, 60 * 5));
  EXPECT_TRUE(spawner->bossHold);
  EXPECT_FALSE(spawner->spawning());
  for (int i = 0; i < 60; ++i) {
    EventManager::Resume();
    h.step();
  }
  EXPECT_FALSE(spawner->spawning());
  fight->OffButton();
  EXPECT_TRUE(spawner->spawning());
}

TEST_F(Boss, ABossLeavingInTheTutorialLeavesTheSpawnerToTheTutorial) {
  h.prefs->setInt(stored_keys::isFirstRun, 1);
  open();
  fight->OnShieldBoss();
  h.stepSeconds(12);
  EXPECT_FALSE(spawner->bossHold);
  EXPECT_FALSE(spawner->spawning());  // the tutorial has not ended
  EventManager::Resume();
  EXPECT_TRUE(spawner->spawning());
}

TEST_F(Boss, NoFriendlyBoltEverTouchesTheBoss) {
  open();
  const int boss = h.find("Boss")->collider()->layer;
  EXPECT_EQ(boss, layers::Boss);
  for (int layer = 0; layer < 16; ++layer)
    EXPECT_FALSE(h.scene().physics().layersCollide(boss, layer)) << layer;
  fight->On();
  h.step();
  // A bolt fired straight through the body leaves it standing.
  const Vec3 at = h.find("BossBody")->transform().position();
  h.scene().spawn(h.scene().findPrefab("FriendlyLightning"), at + Vec3{-2, 0, 0}, Quat::identity());
  h.stepSeconds(1);
  EXPECT_TRUE(active("Boss"));
  EXPECT_FALSE(h.find("Boss")->isDestroyed());
}

TEST_F(Boss, AgainEndsAFormThatIsOn) {
  open();
  fight->On();
  h.step();
  h.behaviour<ControllerCharacter>()->isImmunity = false;
  h.press("Debug");
  h.stepSeconds(1);
  ASSERT_TRUE(h.press("Again"));
  h.step();
  EXPECT_FALSE(fight->isAvaliable);
  EXPECT_FALSE(active("Boss"));
  EXPECT_FALSE(spawner->bossHold);
  EXPECT_FALSE(shaking());
}

}  // namespace
}  // namespace vortiga
