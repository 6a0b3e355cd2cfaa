// The cloud's controller: placement, both steering modes, the contact rules,
// the freeze, the boss tap and Again.
#include "player/controller_character.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/progress_bar.h"
#include "support/harness.h"

namespace vortiga {
namespace {

class Controller : public ::testing::Test {
 protected:
  // The settings id chooses the steering mode and is stored before the scene starts; 0 is swipe, 1
  // and 2 are tilt.
  void open(int settingsId = 0) {
    h.prefs->setInt(stored_keys::settingsId, settingsId);
    h.start(2);
    h.step();
    c = h.behaviour<ControllerCharacter>();
    ASSERT_NE(c, nullptr);
  }
  float y() const { return c->transform().position().y; }
  // A screen y (pixels from the bottom) for a world height.
  float screenY(float worldY) const { return (worldY / 5.0f + 1) * 0.5f * 720; }
  GameObject& tagged(const char* tag) { return h.tagged(tag); }
  test::Harness h;
  ControllerCharacter* c = nullptr;
};

TEST_F(Controller, TheCloudSitsAtThirteenPercentOfTheWidthAndNeverLeavesIt) {
  open();
  // This is -8.8889 + 2.3111, about -6.578 in world units; 8.8889 is half the width of a 1280 by
  // 720 view that is 5 units high each way from the centre.
  EXPECT_NEAR(c->positionX, -8.8889f + 0.13f * 17.7778f, 1e-3f);
  EXPECT_NEAR(y(), 0.0f, 1e-6f);
  h.touchBegin(900, 600);
  h.step();
  h.touchMove(1000, 700);
  h.step(30);
  EXPECT_EQ(c->transform().position().x, c->positionX);
  EXPECT_EQ(c->transform().position().z, 0.0f);
}

TEST_F(Controller, SwipeClosesSixTimesDtOfTheDistanceAndStopsAtTheClamps) {
  open();
  // World height 2 is (2 / 5 + 1) * 0.5 * 720 = 504 pixels from the bottom.
  h.touchBegin(300, screenY(2));
  h.step();
  EXPECT_EQ(y(), 0.0f);  // a touch that just began does not steer
  h.touchMove(300, screenY(2));
  h.step();
  EXPECT_NEAR(y(), 2.0f * 0.1f, 1e-4f);  // Lerp(0, 2, 6/60)
  // No new move is sent here. The remaining distance is 1.8, so a tenth of it brings the cloud to
  // 0.38.
  h.step();                              // held still: steers on
  EXPECT_NEAR(y(), 0.2f + 1.8f * 0.1f, 1e-4f);
  // Pixel 719 stands for a height of about 4.99, well past the upper clamp, so the long run ends
  // on the clamp and not on the finger.
  h.touchMove(300, 719);
  h.step(300);
  EXPECT_FLOAT_EQ(y(), 3.1f);
  h.touchMove(300, 1);
  h.step(300);
  EXPECT_FLOAT_EQ(y(), -3.3f);
  const float before = y();
  // The touch ends near the top while the cloud is at the bottom, so any steering in this frame
  // would show as a rise.
  h.touchEnd(300, 719);
  h.step();
  EXPECT_EQ(y(), before);  // an ending touch does not steer
}

TEST_F(Controller, OnlyTheFirstMovingTouchSteers) {
  open();
  h.touchBegin(300, screenY(-2), 0);
  h.touchBegin(300, screenY(2), 1);
  h.step();
  h.touchMove(300, screenY(-2), 0);
  h.touchMove(300, screenY(2), 1);
  h.step();
  // Touch 0 pulls down and touch 1 pulls up by the same amount. Following the last one would give
  // 0.2 and mixing both would give 0.
  EXPECT_NEAR(y(), -0.2f, 1e-4f);
}

TEST_F(Controller, TiltMovesByThirtyTimesXAndStopsAtItsOwnClamps) {
  for (int settingsId : {1, 2}) {
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::settingsId, settingsId);
    fresh.start(2);
    fresh.step();
    auto* cc = fresh.behaviour<ControllerCharacter>();
    EXPECT_EQ(cc->controllerType, ControllerCharacter::ControllerType::Accelometer);
    fresh.tilt(-0.1f);
    fresh.step();
    // The sign is reversed: a tilt of -0.1 raises the cloud, by 3 units a second or 0.05 in one
    // frame.
    EXPECT_NEAR(cc->transform().position().y, 30 * 0.1f / 60, 1e-4f) << settingsId;
    // Ten seconds at that speed would cover 30 units, so the clamp is what stops the cloud. The
    // tilt clamps, 2.8 and -3.0, lie inside the swipe clamps.
    fresh.step(600);
    EXPECT_FLOAT_EQ(cc->transform().position().y, 2.8f);
    fresh.tilt(0.2f);
    fresh.step(600);
    EXPECT_FLOAT_EQ(cc->transform().position().y, -3.0f);
  }
}

TEST_F(Controller, NothingMovesWhileTimeStands) {
  open(1);
  h.tilt(0.5f);
  // Tilt movement is scaled by game time, so even a strong tilt adds nothing over 30 frames at
  // scale 0.
  h.time().timeScale = 0;
  h.step(30);
  EXPECT_EQ(y(), 0.0f);
}

TEST_F(Controller, TheClampsHoldForTouchesAndTiltsThatAreNotFinite) {
  // An infinite point at a standstill (dt 0) makes the step 0 * infinity: not a number.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int settingsId : {0, 1}) {
    for (float bad : {inf, -inf, nan}) {
      for (float scale : {0.0f, 1.0f}) {
        test::Harness fresh;
        fresh.prefs->setInt(stored_keys::settingsId, settingsId);
        fresh.start(2);
        fresh.step();
        auto* cc = fresh.behaviour<ControllerCharacter>();
        fresh.time().timeScale = scale;
        // Both inputs get the bad value in both modes, so the one the mode does not use must do no
        // harm either.
        fresh.tilt(bad);
        fresh.touchBegin(300, bad);
        fresh.step();
        fresh.touchMove(300, bad);
        fresh.step(3);
        const float y = cc->transform().position().y;
        // The bounds are the wider swipe clamps and serve both modes. A result that is not a
        // number fails both comparisons, so it cannot slip through.
        EXPECT_TRUE(y >= -3.3f && y <= 3.1f)
            << settingsId << " " << bad << " " << scale << ": " << y;
      }
    }
  }
}

// Health goes 1, 0.5, 0, and reaching 0 does not kill: the death comes with the next rain contact
// after that.
TEST_F(Controller, RainWoundsTwiceThenKills) {
  open();
  GameObject& rain = tagged("Rain");
  c->onContact(rain);
  EXPECT_EQ(c->hp, 0.5f);
  EXPECT_TRUE(c->anim->getBool("isHit"));
  h.stepSeconds(1.05);
  EXPECT_FALSE(c->anim->getBool("isHit"));
  c->onContact(rain);
  EXPECT_EQ(c->hp, 0.0f);
  EXPECT_TRUE(c->anim->getBool("isHit"));
  EXPECT_FALSE(c->anim->getBool("isDie"));
  // The two waits bracket the hit animation, which is still on after 0.9 s and off by 1.05 s.
  h.stepSeconds(0.9);
  EXPECT_TRUE(c->anim->getBool("isHit"));
  h.stepSeconds(0.15);
  EXPECT_FALSE(c->anim->getBool("isHit"));
  c->onContact(rain);
  EXPECT_TRUE(c->anim->getBool("isDie"));
  h.stepSeconds(0.3);
  EXPECT_FLOAT_EQ(h.time().timeScale, 0.1f);  // the death was raised
}

TEST_F(Controller, ToxicAndLightningKillAtAnyHealthAndOtherTagsDoNothing) {
  for (const char* tag : {"Toxic", "Lighting"}) {
    test::Harness fresh;
    fresh.start(2);
    fresh.step();
    auto* cc = fresh.behaviour<ControllerCharacter>();
    GameObject& o = fresh.scene().createObject(tag);
    o.setTag(tag);
    GameObject& rain = fresh.scene().createObject("Rain");
    rain.setTag("Rain");
    fresh.scene().finishBuild();
    cc->onContact(rain);  // wounded first: the kill does not wait for health 0
    ASSERT_EQ(cc->hp, 0.5f);
    cc->onContact(o);
    EXPECT_TRUE(cc->anim->getBool("isDie")) << tag;
    EXPECT_EQ(cc->hp, 0.5f);
  }
  open();
  // Uses the fixture's own cloud, which has had no contact yet, so a routine count of 0 means that
  // this contact started none.
  c->onContact(tagged("Untagged"));
  EXPECT_EQ(c->routineCount(), 0u);
}

TEST_F(Controller, AFriendIsCollectedUnlessImmune) {
  open();
  // The count is held by reference and goes on counting, so later checks compare the running
  // total.
  const int& taken = h.countRaises(EventManager::TakeCloudEvent).count;
  const Prefab* friendPrefab =
      h.scene().addPrefab("friend", [](GameObject& o) { o.setTag("Friend"); });
  GameObject& f = h.scene().spawn(friendPrefab, {0, 0, 0}, Quat::identity());
  c->onContact(f);
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(f.activeSelf());
  // A collected friend goes back to its pool for reuse, not just out of sight.
  EXPECT_EQ(h.scene().idleCount(friendPrefab), 1u);
  // Each pass sets one immunity flag and clears the other, so either must be enough alone. The
  // friend then stays on the field, and the toxic contact does not kill.
  for (bool cool : {false, true}) {
    c->isImmunity = !cool;
    c->isImmunityCool = cool;
    GameObject& g = h.scene().spawn(friendPrefab, {0, 0, 0}, Quat::identity());
    c->onContact(g);
    c->onContact(tagged("Toxic"));
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(g.activeSelf());
    EXPECT_FALSE(c->anim->getBool("isDie"));
  }
}

TEST_F(Controller, SnowFreezesForThreeAndAHalfSecondsAndTheIceFollowsTheCloud) {
  open();
  GameObject& ice = *h.find("Ice");
  c->onContact(tagged("Snow"));
  EXPECT_EQ(c->state, ControllerCharacter::State::Frozen);
  EXPECT_TRUE(ice.activeSelf());
  EXPECT_TRUE(ice.animator()->getBool("turn"));
  h.touchBegin(300, 700);
  h.step();
  h.touchMove(300, 700);
  h.step(60);
  EXPECT_EQ(y(), 0.0f);  // frozen: no steering
  EXPECT_EQ(ice.transform().position(), c->transform().position());
  // About 1 s has passed, so this reaches about 2.5 s: "turn" is already off while the ice is
  // still shown. The next wait ends at about 3.57 s, just past the full freeze.
  h.stepSeconds(1.5);
  EXPECT_FALSE(ice.animator()->getBool("turn"));
  EXPECT_TRUE(ice.activeSelf());
  h.stepSeconds(1.05);
  EXPECT_FALSE(ice.activeSelf());
  EXPECT_EQ(c->state, ControllerCharacter::State::Idle);
}

TEST_F(Controller, AgainRestoresTheCloudAndStopsEveryPendingRoutine) {
  open();
  c->onContact(tagged("Rain"));
  c->onContact(tagged("Snow"));
  c->onContact(tagged("Toxic"));
  // One routine each for the hit, the freeze and the death, all still waiting when Again comes.
  EXPECT_EQ(c->routineCount(), 3u);
  c->isImmunityCool = true;
  EventManager::Again();
  EXPECT_EQ(c->routineCount(), 0u);
  EXPECT_EQ(c->hp, 1.0f);
  EXPECT_EQ(c->state, ControllerCharacter::State::Idle);
  EXPECT_FALSE(h.find("Ice")->activeSelf());
  EXPECT_FALSE(c->anim->getBool("isDie"));
  EXPECT_FALSE(c->anim->getBool("isHit"));
  // The immunity routines are stopped, so their flags go too; a new life may die again.
  EXPECT_FALSE(c->isImmunityCool);
  EXPECT_FALSE(c->deathStarted);
  // The value is noted, not assumed, because what matters is that no leftover thaw changes it
  // during the next 4 s, longer than a whole freeze.
  const bool turn = h.find("Ice")->animator()->getBool("turn");
  h.stepSeconds(4);
  EXPECT_EQ(h.time().timeScale, 1.0f);  // the pending death never came
  EXPECT_FALSE(h.find("Ice")->activeSelf());
  EXPECT_EQ(h.find("Ice")->animator()->getBool("turn"), turn);  // nor the thaw
}

TEST_F(Controller, ImmunitiesLastTheirTime) {
  open();
  EventManager::FastStart();
  EXPECT_TRUE(c->isImmunity);
  // The two waits end at 32.9 s and 33.1 s, which pins the fast start's immunity to about 33 s of
  // game time.
  h.stepSeconds(32.9);
  EXPECT_TRUE(c->isImmunity);
  h.stepSeconds(0.2);
  EXPECT_FALSE(c->isImmunity);
  ProgressBar& bar = *h.behaviour<ProgressBar>();
  bar.Reset();
  bar.isLock = true;
  // The call is gated by the bar's isReady: the same call is ignored here and takes effect once
  // the flag is set, with isLock unchanged.
  c->ImmunityCoolStart();  // the bar is not ready: ignored
  EXPECT_FALSE(c->isImmunityCool);
  bar.isReady = true;
  c->ImmunityCoolStart();
  EXPECT_TRUE(c->isImmunityCool);
  h.stepSeconds(5.1);
  EXPECT_FALSE(c->isImmunityCool);
}

// Halted means time scale 0 with an unfrozen cloud; frozen means time runs but snow has hit. Taps
// are therefore handled apart from movement, and it is the frozen state that blocks them, in both
// steering modes.
TEST(ControllerTouches, HaltedTheyStillHitTheBossAndEndTheTutorialFrozenTheyDoNothing) {
  struct Case {
    const char* label;
    int settingsId;
    bool frozen;
  } cases[] = {{"swipe, halted", 0, false},
               {"tilt, halted", 1, false},
               {"swipe, frozen", 0, true},
               {"tilt, frozen", 1, true}};
  for (const Case& k : cases) {
    test::Harness h;
    h.prefs->setInt(stored_keys::isFirstRun, 1);
    h.prefs->setInt(stored_keys::settingsId, k.settingsId);
    h.start(2);
    h.step();
    auto* c = h.behaviour<ControllerCharacter>();
    GameObject& boss = h.scene().createObject("Boss");
    Collider body;
    body.shape = ShapeKind::Box;
    // Centred on x = 4, the box covers 3 to 5 across and -1 to 1 in height.
    body.size = {2, 2};
    boss.transform().setPosition({4, 0, 0});
    boss.addCollider(body);
    GameObject& snow = h.scene().createObject("Snow");
    snow.setTag("Snow");
    h.scene().finishBuild();
    const int& ended = h.countRaises(EventManager::TutorialEndedEvent).count;
    if (k.frozen) c->onContact(snow);
    h.time().timeScale = k.frozen ? 1.0f : 0.0f;

    GameObject& bar = *h.find("BossHpSlider");
    const float full = bar.slider()->value();
    const float hit = k.frozen ? 0.0f : 0.1f;
    // World x = 4 is (0.45 + 1) * 0.5 * 1280 = 928 pixels, and 360 is mid-height, so the tap lands
    // on the centre of the box.
    const float bx = (4 / 8.8889f + 1) * 0.5f * 1280, by = 360;
    h.touchBegin(bx, by);
    h.step();
    h.touchEnd(bx, by);
    h.step();
    EXPECT_NEAR(bar.slider()->value(), full - hit, 1e-5f) << k.label;
    // The tutorial's end is raised twice over this one tap when halted, and not at all when
    // frozen.
    EXPECT_EQ(ended, k.frozen ? 0 : 2) << k.label;
    // This point is at about (-7.5, -3.6) in the world, far outside the box, so the bar must keep
    // the value left by the first tap.
    h.touchBegin(100, 100);  // a tap elsewhere does nothing to the boss
    h.step();
    h.touchEnd(100, 100);
    h.step();
    EXPECT_NEAR(bar.slider()->value(), full - hit, 1e-5f) << k.label;
  }
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

// Fault mended: two lethal contacts close together, or the diagnostic death
// while one was pending, raised DeathEvent twice.
TEST(ControllerDeath, ALifeEndsOnce) {
  struct Case {
    const char* label;
    bool secondContact, diagnostic;
  } cases[] = {{"two contacts 0.05 s apart", true, false},
               {"diagnostic while pending", false, true},
               {"both", true, true}};
  for (const Case& k : cases) {
    test::Harness h;
    h.start(2);
    h.step();
    auto& deaths = h.countRaises(EventManager::DeathEvent);
    auto* c = h.behaviour<ControllerCharacter>();
    GameObject& toxic = h.scene().createObject("Toxic");
    toxic.setTag("Toxic");
    h.scene().finishBuild();
    c->onContact(toxic);
    // Three frames are 0.05 s, so the first death is still pending when the second cause arrives.
    h.step(3);
    if (k.secondContact) c->onContact(toxic);
    if (k.diagnostic) h.press("Debug");
    h.stepSeconds(1);
    EXPECT_EQ(deaths.count, 1) << k.label;
    // The death has been raised by now, so this covers the other half of the rule: neither cause
    // may raise it again until Again is pressed.
    c->onContact(toxic);  // while halted
    h.press("Debug");
    h.stepSeconds(1);
    EXPECT_EQ(deaths.count, 1) << k.label;
    // Again starts a new life, which can end again.
    ASSERT_TRUE(h.press("Again"));
    h.step();
    c->onContact(toxic);
    h.stepSeconds(1);
    // The count is never reset, so 2 means exactly one more death, and shows that Again cleared
    // the mark that a death had started.
    EXPECT_EQ(deaths.count, 2) << k.label;
  }
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

// Health 1 lights both drops, 0.5 only the first and 0 neither, though the cloud is still alive
// then. A step follows each contact before the view is read.
TEST(HealthView, TheDropsShowTheHealthLeftAndTheSnowflakeTheFreeze) {
  test::Harness h;
  h.start(2);
  h.step();
  auto* c = h.behaviour<ControllerCharacter>();
  // A drop counts as lit by its alpha, so one that is dimmed but still active reads as unlit.
  auto lit = [&](const char* drop) { return h.find(drop)->image()->color.a > 0.9f; };
  EXPECT_TRUE(lit("HealthDrop1"));
  EXPECT_TRUE(lit("HealthDrop2"));
  GameObject& rain = h.scene().createObject("Rain");
  rain.setTag("Rain");
  GameObject& snow = h.scene().createObject("Snow");
  snow.setTag("Snow");
  h.scene().finishBuild();
  c->onContact(rain);
  h.step();
  EXPECT_TRUE(lit("HealthDrop1"));
  EXPECT_FALSE(lit("HealthDrop2"));
  c->onContact(rain);
  h.step();
  EXPECT_FALSE(lit("HealthDrop1"));
  EXPECT_FALSE(h.find("FrozenMark")->activeSelf());
  c->onContact(snow);
  h.step();
  EXPECT_TRUE(h.find("FrozenMark")->activeSelf());
  // Just past the freeze of 3.5 s, so the mark must have gone with it.
  h.stepSeconds(3.6);
  EXPECT_FALSE(h.find("FrozenMark")->activeSelf());
}

}  // namespace
}  // namespace vortiga
