// The drops that may weave (rain, snow, toxic): the weave, the one in three
// that weaves, and the life key and Again that take them off the field.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/event_manager.h"
#include "hazards/friend.h"
#include "hazards/lighting.h"
#include "hazards/lighting_friendly.h"
#include "hazards/rain_enemy.h"
#include "hazards/snow_enemy.h"
#include "hazards/toxic_enemy.h"
#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

TEST_F(Hazards, WeavingDropsRiseAndFallTogetherAboutTheirSpawnHeight) {
  const Prefab* snow = nullptr;
  const Prefab* toxic = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    snow = unitTemplate<SnowEnemy>(s, "S", "Snow", withSpeed<SnowEnemy>(6));
    toxic = unitTemplate<ToxicEnemy>(s, "T", "Toxic", withSpeed<ToxicEnemy>(6));
  });
  h.step(37);  // the clock is not at 0
  GameObject& a = spawn(snow, {8, 2, 0});
  GameObject& b = spawn(toxic, {8, -1, 0});
  auto& sa = *a.getBehaviour<SnowEnemy>();
  auto& tb = *b.getBehaviour<ToxicEnemy>();
  EXPECT_EQ(sa.y, 2.0f);
  EXPECT_EQ(tb.y, -1.0f);
  sa.isMoveY = tb.isMoveY = true;
  float low = 10, high = -10;
  for (int i = 0; i < 200; ++i) {  // more than one period (pi seconds)
    h.step();
    const float wave = static_cast<float>(std::sin(2.0 * h.time().time));
    EXPECT_FLOAT_EQ(y(a), 2 + wave);
    EXPECT_NEAR(y(a) - 2, y(b) + 1, 1e-5f);
    low = std::min(low, y(a));
    high = std::max(high, y(a));
  }
  EXPECT_NEAR(low, 1.0f, 1e-3f);
  EXPECT_NEAR(high, 3.0f, 1e-3f);
}

TEST_F(Hazards, OneDropInThreeWeavesAndEachActivationRecordsItsHeight) {
  const Prefab* rain = nullptr;
  test::openUnitScene(h, [&](Scene& s) { rain = unitTemplate<RainEnemy>(s, "R", "Rain"); });
  int weaving = 0;
  const int spawns = 600;
  for (int i = 0; i < spawns; ++i) {
    const float height = static_cast<float>(i % 7) - 3;
    GameObject& o = spawn(rain, {9, height, 0});
    auto& r = *o.getBehaviour<RainEnemy>();
    EXPECT_EQ(r.y, height);
    weaving += r.isMoveY ? 1 : 0;
    h.scene().recycle(o);
  }
  EXPECT_EQ(h.scene().spawnedCount(rain) + h.scene().idleCount(rain), 1u);
  EXPECT_GT(weaving, spawns / 4);
  EXPECT_LT(weaving, spawns * 5 / 12);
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
  float at = -200;
  for (auto& k : kinds) {
    spawn(k.prefab, {at += 20, 50, 0});
    idle.push_back(&spawn(k.prefab, {at += 20, -50, 0}));
  }
  h.step();
  for (GameObject* o : idle) h.scene().recycle(*o);
  const std::size_t againHandlers = EventManager::AgainEvent.size();

  // The bus makes idle instances respawn too; the pool destroys them.
  EventManager::Key();
  for (auto& k : kinds) {
    EXPECT_EQ(h.scene().spawnedCount(k.prefab), k.clearedByKey ? 0u : 1u) << k.name;
    EXPECT_EQ(h.scene().idleCount(k.prefab), 1u) << k.name;
  }
  h.step();
  EXPECT_EQ(EventManager::AgainEvent.size(), againHandlers - 3) << "destroyed drops unsubscribe";

  EventManager::Again();
  for (auto& k : kinds) {
    EXPECT_EQ(h.scene().spawnedCount(k.prefab), 0u) << k.name;
    EXPECT_EQ(h.scene().idleCount(k.prefab), k.clearedByKey ? 0u : 1u) << k.name;
  }
  h.step();
  EXPECT_EQ(EventManager::AgainEvent.size(), 3u);
  EXPECT_EQ(EventManager::KeyEvent.size(), 0u);
  // Fresh instances are built when the pool next needs them, and they subscribe.
  for (auto& k : kinds) spawn(k.prefab, {at += 20, 0, 0});
  h.step();
  EventManager::Again();
  for (auto& k : kinds) EXPECT_EQ(h.scene().spawnedCount(k.prefab), 0u) << k.name;
}

}  // namespace
}  // namespace vortiga
