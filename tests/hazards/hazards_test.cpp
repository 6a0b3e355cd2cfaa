// The drifting hazards, the friendly clouds, both kinds of lightning, the
// bobbing enemy and the borders, each in a scene of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "hazards/border.h"
#include "hazards/friend.h"
#include "hazards/lighting.h"
#include "hazards/lighting_friendly.h"
#include "hazards/rain_enemy.h"
#include "hazards/shield_enemy.h"
#include "hazards/snow_enemy.h"
#include "hazards/toxic_enemy.h"
#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

// The tests build their templates inside openUnitScene and then spawn from the pool by hand. Two
// static things are shared by all instances, the bus's speed and its events, so a test that
// depends on the speed sets it itself.
class Hazards : public ::testing::Test {
 protected:
  // The reference stays good after recycle(), because the pool keeps the object and hands the same
  // one out again. It does not outlive an event that makes the pool destroy its idle instances.
  GameObject& spawn(const Prefab* p, Vec3 at) { return h.scene().spawn(p, at, Quat::identity()); }
  float x(const GameObject& o) { return o.transform().position().x; }
  float y(const GameObject& o) { return o.transform().position().y; }
  test::Harness h;
};

// Makes the setup step for a template, so that every instance built from it begins with this
// speed.
template <class T>
std::function<void(T&)> withSpeed(float speed) {
  return [speed](T& b) { b.speed = speed; };
}

TEST_F(Hazards, MoveStepsWithLastFramesSpeedThenTakesTheBusSpeed) {
  const Prefab* cloud = nullptr;
  test::openUnitScene(
      h, [&](Scene& s) { cloud = unitTemplate<Friend>(s, "F", "Friend", withSpeed<Friend>(3)); });
  EventManager::speedEnemy = 6;
  GameObject& o = spawn(cloud, {0, 1, 0});
  Friend& f = *o.getBehaviour<Friend>();

  // The first frame moves at the template's speed, then the bus's speed is taken.
  h.step();
  const float dt = h.time().deltaTime;
  // The factors -0.5 and 2 cancel to a plain -speed * dt: at 3 and 60 frames a second, 0.05 to the
  // left. The brackets keep the order of the multiplications, so that rounding matches.
  float expected = 0 + ((dt * -0.5f) * 3.0f) * 2.0f;
  EXPECT_FLOAT_EQ(x(o), expected);
  EXPECT_EQ(f.speed, 6.0f);
  h.step();
  expected = expected + ((dt * -0.5f) * 6.0f) * 2.0f;
  EXPECT_FLOAT_EQ(x(o), expected);
  EXPECT_EQ(y(o), 1.0f);
  EXPECT_EQ(o.transform().position().z, 0.0f);

  // A reused instance first moves at the speed it last held, not the bus's.
  EventManager::speedEnemy = 7.5f;
  // This frame makes the instance take 7.5 from the bus. It then goes idle holding that value
  // while the bus returns to 6.
  h.step();
  h.scene().recycle(o);
  EventManager::speedEnemy = 6;
  GameObject& reused = spawn(cloud, {0, -2, 0});
  // The pool hands out the idle object, not a new one, so f still refers to the right behaviour.
  ASSERT_EQ(&reused, &o);
  h.step();
  EXPECT_FLOAT_EQ(x(o), ((dt * -0.5f) * 7.5f) * 2.0f);
  EXPECT_EQ(f.speed, 6.0f);
  // A friendly cloud never weaves: it keeps the height it was spawned at.
  h.step(120);
  EXPECT_EQ(y(o), -2.0f);
}

// The rule looks at the speed the instance holds, not at the bus. Holding less than 10, it takes
// whatever the bus says; holding 10 or more, it sets itself to exactly 10 and stops listening.
TEST_F(Hazards, ASpeedThatReachedTenStaysTenForTheInstancesLife) {
  const Prefab* rain = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    rain = unitTemplate<RainEnemy>(s, "R", "Rain", withSpeed<RainEnemy>(6));
  });
  GameObject& o = spawn(rain, {5, 0, 0});
  RainEnemy& r = *o.getBehaviour<RainEnemy>();
  r.isMoveY = false;
  // Below 10 the bus's value is taken, even one that passes 10 by a fraction.
  EventManager::speedEnemy = 9.99f;
  h.step();
  EXPECT_EQ(r.speed, 9.99f);
  // The instance holds 9.99, so it still takes 10.004. In the next frame it moves at 10.004 and
  // only then drops to 10.
  EventManager::speedEnemy = 10.004f;
  h.step();
  EXPECT_EQ(r.speed, 10.004f);
  const float before = x(o);
  h.step();
  const float dt = h.time().deltaTime;
  EXPECT_FLOAT_EQ(x(o), before + ((dt * -0.5f) * 10.004f) * 2.0f);
  EXPECT_EQ(r.speed, 10.0f);

  // Back at 6 on the bus (a new run): this instance keeps 10, also when reused.
  EventManager::speedEnemy = 6;
  h.step();
  EXPECT_EQ(r.speed, 10.0f);
  h.scene().recycle(o);
  ASSERT_EQ(&spawn(rain, {5, 0, 0}), &o);
  // Set again because each activation draws anew whether the drop weaves.
  r.isMoveY = false;
  h.step();
  EXPECT_FLOAT_EQ(x(o), 5 + ((dt * -0.5f) * 10.0f) * 2.0f);
  EXPECT_EQ(r.speed, 10.0f);
}

TEST_F(Hazards, WeavingDropsRiseAndFallTogetherAboutTheirSpawnHeight) {
  const Prefab* snow = nullptr;
  const Prefab* toxic = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    snow = unitTemplate<SnowEnemy>(s, "S", "Snow", withSpeed<SnowEnemy>(6));
    toxic = unitTemplate<ToxicEnemy>(s, "T", "Toxic", withSpeed<ToxicEnemy>(6));
  });
  // The wave follows the game clock and not the time since the spawn. Starting from a clock other
  // than 0 would expose a drop that counts from its own activation.
  h.step(37);  // the clock is not at 0
  GameObject& a = spawn(snow, {8, 2, 0});
  GameObject& b = spawn(toxic, {8, -1, 0});
  auto& sa = *a.getBehaviour<SnowEnemy>();
  auto& tb = *b.getBehaviour<ToxicEnemy>();
  EXPECT_EQ(sa.y, 2.0f);
  EXPECT_EQ(tb.y, -1.0f);
  // Set after spawning, since activation has just drawn these flags at random.
  sa.isMoveY = tb.isMoveY = true;
  float low = 10, high = -10;
  for (int i = 0; i < 200; ++i) {  // more than one period (pi seconds)
    h.step();
    const float wave = static_cast<float>(std::sin(2.0 * h.time().time));
    EXPECT_FLOAT_EQ(y(a), 2 + wave);
    // Taking each drop's own height away, 2 and -1, leaves the same wave for both: drops of
    // different kinds move in step.
    EXPECT_NEAR(y(a) - 2, y(b) + 1, 1e-5f);
    low = std::min(low, y(a));
    high = std::max(high, y(a));
  }
  // The sine advances 1/30 radian a frame, so the nearest frame misses a peak by about 0.00014 at
  // most, well inside the tolerance.
  EXPECT_NEAR(low, 1.0f, 1e-3f);
  EXPECT_NEAR(high, 3.0f, 1e-3f);
}

TEST_F(Hazards, OneDropInThreeWeavesAndEachActivationRecordsItsHeight) {
  const Prefab* rain = nullptr;
  test::openUnitScene(h, [&](Scene& s) { rain = unitTemplate<RainEnemy>(s, "R", "Rain"); });
  int weaving = 0;
  const int spawns = 600;
  for (int i = 0; i < spawns; ++i) {
    // Heights run from -3 to 3 and differ from one spawn to the next, so a height left over from
    // the last activation would show.
    const float height = static_cast<float>(i % 7) - 3;
    GameObject& o = spawn(rain, {9, height, 0});
    auto& r = *o.getBehaviour<RainEnemy>();
    EXPECT_EQ(r.y, height);
    weaving += r.isMoveY ? 1 : 0;
    h.scene().recycle(o);
  }
  // Each drop is recycled before the next spawn, so all 600 activations fall on one instance. The
  // draw therefore happens on activation, not when the object is built.
  EXPECT_EQ(h.scene().spawnedCount(rain) + h.scene().idleCount(rain), 1u);
  // About 200 of the 600 should weave, and the bounds are 150 and 250. The standard deviation is
  // about 11.5, so each bound is more than four of them away.
  EXPECT_GT(weaving, spawns / 4);
  EXPECT_LT(weaving, spawns * 5 / 12);
}

TEST_F(Hazards, BoltsFlyAtTheirOwnSpeedWhateverTheBusSays) {
  const Prefab* bolt = nullptr;
  const Prefab* shot = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    bolt = unitTemplate<Lighting>(s, "L", "Lighting", [](Lighting& l) {
      l.speed = 12;
      l.angle = -0.6f;
    });
    shot = unitTemplate<LightingFriendly>(s, "LF", "Untagged");
  });
  EventManager::speedEnemy = 7;
  GameObject& l = spawn(bolt, {5, 1, 0});
  GameObject& f = spawn(shot, {-5, 1, 0});
  h.step(10);
  const float dt = h.time().deltaTime;
  // At 60 frames a second, ten frames take the bolt 2 units left, from 5 to 3. The angle acts as a
  // vertical speed of its own, not multiplied by 12, so the height falls by 0.1. The friendly bolt
  // flies the other way.
  EXPECT_NEAR(x(l), 5 - 10 * 12 * dt, 1e-4f);
  EXPECT_NEAR(y(l), 1 - 10 * 0.6f * dt, 1e-4f);
  EXPECT_NEAR(x(f), -5 + 10 * 10 * dt, 1e-4f);  // 10 unless the template says otherwise
  EXPECT_EQ(y(f), 1.0f);
}

TEST_F(Hazards, KeyClearsTheDropsInFlightAndAgainClearsEverything) {
  struct Kind {
    const char* name;
    const Prefab* prefab;
    bool clearedByKey;
  };
  std::vector<Kind> kinds;
  test::openUnitScene(h, [&](Scene& s) {
    kinds = {{"rain", unitTemplate<RainEnemy>(s, "R", "Rain"), true},
             {"snow", unitTemplate<SnowEnemy>(s, "S", "Snow"), true},
             {"toxic", unitTemplate<ToxicEnemy>(s, "T", "Toxic"), true},
             {"lightning", unitTemplate<Lighting>(s, "L", "Lighting"), false},
             {"friendly lightning", unitTemplate<LightingFriendly>(s, "LF", "Untagged"), false},
             {"friend", unitTemplate<Friend>(s, "F", "Friend"), false}};
  });
  // Far apart, so nothing touches: one instance in flight and one idle (started,
  // so subscribed) of each kind.
  std::vector<GameObject*> idle;
  // Carried on through the whole test: every spawn moves 20 further along, so no two instances
  // share a place.
  float at = -200;
  for (auto& k : kinds) {
    spawn(k.prefab, {at += 20, 50, 0});
    idle.push_back(&spawn(k.prefab, {at += 20, -50, 0}));
  }
  // One frame has to pass before recycling, because an instance subscribes when it starts and not
  // when it is spawned.
  h.step();
  for (GameObject* o : idle) h.scene().recycle(*o);
  // Two instances of six kinds listen here. Key destroys three idle drops, and Again then destroys
  // the six instances idle at that moment, which leaves the three counted near the end.
  const std::size_t againHandlers = EventManager::AgainEvent.size();

  // The bus makes idle instances respawn too; the pool destroys them.
  EventManager::Key();
  // For the drops, the one idle instance is the one that was flying: it went back to the pool
  // while the former idle one was destroyed. For the other kinds nothing has changed.
  for (auto& k : kinds) {
    EXPECT_EQ(h.scene().spawnedCount(k.prefab), k.clearedByKey ? 0u : 1u) << k.name;
    EXPECT_EQ(h.scene().idleCount(k.prefab), 1u) << k.name;
  }
  // The handlers are counted after a frame, when the destroyed drops have let go of the events.
  h.step();
  EXPECT_EQ(EventManager::AgainEvent.size(), againHandlers - 3) << "destroyed drops unsubscribe";

  EventManager::Again();
  for (auto& k : kinds) {
    EXPECT_EQ(h.scene().spawnedCount(k.prefab), 0u) << k.name;
    // Again does to every kind what Key did to the drops. The drops had no flying instance left to
    // take the idle one's place, so their pool is now empty.
    EXPECT_EQ(h.scene().idleCount(k.prefab), k.clearedByKey ? 0u : 1u) << k.name;
  }
  h.step();
  EXPECT_EQ(EventManager::AgainEvent.size(), 3u);
  // Only drops listen to Key, and all of them are destroyed by now.
  EXPECT_EQ(EventManager::KeyEvent.size(), 0u);
  // Fresh instances are built when the pool next needs them, and they subscribe.
  for (auto& k : kinds) spawn(k.prefab, {at += 20, 0, 0});
  // The fresh instances need this frame to start and subscribe, or Again would pass them by.
  h.step();
  EventManager::Again();
  for (auto& k : kinds) EXPECT_EQ(h.scene().spawnedCount(k.prefab), 0u) << k.name;
}

TEST_F(Hazards, FriendlyLightningClearsARowButSparesThePlayerAndImmunity) {
  const Prefab* shot = nullptr;
  struct Target {
    const char* tag;
    bool spared;
    const Prefab* prefab = nullptr;
    GameObject* object = nullptr;
  };
  // Spared and cleared tags alternate at the front of the row, so the bolt has to pass a spared
  // target and still clear the one behind it.
  std::vector<Target> row = {{"Player", true}, {"Snow", false},   {"Immunity", true},
                             {"Rain", false},  {"Friend", false}, {"Lighting", false}};
  test::openUnitScene(h, [&](Scene& s) {
    shot = unitTemplate<LightingFriendly>(s, "LF", "Untagged");
    // By reference, since the templates made here are read back from the row when the targets are
    // spawned.
    for (auto& t : row)
      t.prefab = s.addPrefab(std::string("target ") + t.tag, [tag = t.tag](GameObject& o) {
        o.setTag(tag);
        o.addCollider(Collider{});
      });
  });
  float at = 0;
  for (auto& t : row) t.object = &spawn(t.prefab, {at += 2, 0, 0});
  GameObject& bolt = spawn(shot, {0, 0, 0});
  // The row stands at 2 to 12, so a flight of 15 units takes the bolt past every target.
  h.step(90);  // 15 units at 10 a second
  for (auto& t : row) {
    EXPECT_EQ(t.object->spawned(), t.spared) << t.tag;
    EXPECT_EQ(t.object->activeSelf(), t.spared) << t.tag;
  }
  // Hits do not use the bolt up: it is still flying beyond the last target.
  EXPECT_TRUE(bolt.activeSelf());
  EXPECT_GT(x(bolt), at);
}

TEST_F(Hazards, BorderSendsWhatTouchesItBackToThePool) {
  const Prefab* rain = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    rain = unitTemplate<RainEnemy>(s, "R", "Rain", withSpeed<RainEnemy>(6));
    GameObject& b = s.createObject("Border");
    b.transform().setPosition({-10, 0, 0});
    Collider c;
    c.size = {2, 10};
    b.addCollider(c);
    b.addBehaviour<Border>();
  });
  GameObject& o = spawn(rain, {-5, 0, 0});
  // Weaving is off, so the drop meets the border at a known height.
  o.getBehaviour<RainEnemy>()->isMoveY = false;
  // In one second at speed 6 the drop would go from -5 to -11, which takes it through the border
  // at -10.
  h.step(60);
  EXPECT_FALSE(o.spawned());
  EXPECT_FALSE(o.activeSelf());
  EXPECT_EQ(h.scene().idleCount(rain), 1u);
  EXPECT_NE(h.find("Border"), nullptr);
  // The drop was returned and not destroyed, so the next spawn gives the same object.
  EXPECT_EQ(&spawn(rain, {5, 0, 0}), &o);
}

TEST_F(Hazards, ShieldEnemyIsPlacedOnceAtTheRightEdgeAndBobsOnTheClock) {
  test::openUnitScene(h, [&](Scene& s) { s.createObject("Shield").addBehaviour<ShieldEnemy>(); });
  // Set before the first frame, because the enemy reads the screen size when it is placed. Half of
  // 721 in whole pixels is 360.
  h.engine->screen() = {1281, 721};  // odd height: the middle is taken in whole pixels
  h.step(25);
  GameObject& o = *h.find("Shield");
  const Vec3 edge = h.scene().camera().screenToWorld({1281, 360, 0}, h.engine->screen());
  EXPECT_FLOAT_EQ(x(o), edge.x);
  // The height is set from the clock in each frame, not added up, so it does not depend on when
  // the enemy was switched on.
  EXPECT_FLOAT_EQ(y(o), 3 * static_cast<float>(std::sin(h.time().time)));
  EXPECT_EQ(o.transform().position().z, 0.0f);
  // A later activation does not put it back at the edge.
  o.transform().setPosition({2, 0, 0});
  o.setActive(false);
  // The clock moves on while the enemy is off. The height checked below must match the clock and
  // not carry on from where the enemy stopped.
  h.step();
  o.setActive(true);
  h.step(7);
  EXPECT_EQ(x(o), 2.0f);
  EXPECT_FLOAT_EQ(y(o), 3 * static_cast<float>(std::sin(h.time().time)));
}

}  // namespace
}  // namespace vortiga
