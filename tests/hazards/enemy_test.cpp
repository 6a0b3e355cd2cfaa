// How a drifting hazard steps: the speed of its last frame, then the bus's,
// and a speed that reached ten kept for the instance's life.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "hazards/friend.h"
#include "hazards/rain_enemy.h"
#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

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
  h.step();
  h.scene().recycle(o);
  EventManager::speedEnemy = 6;
  GameObject& reused = spawn(cloud, {0, -2, 0});
  ASSERT_EQ(&reused, &o);
  h.step();
  EXPECT_FLOAT_EQ(x(o), ((dt * -0.5f) * 7.5f) * 2.0f);
  EXPECT_EQ(f.speed, 6.0f);
  // A friendly cloud never weaves: it keeps the height it was spawned at.
  h.step(120);
  EXPECT_EQ(y(o), -2.0f);
}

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
  r.isMoveY = false;
  h.step();
  EXPECT_FLOAT_EQ(x(o), 5 + ((dt * -0.5f) * 10.0f) * 2.0f);
  EXPECT_EQ(r.speed, 10.0f);
}

}  // namespace
}  // namespace vortiga
