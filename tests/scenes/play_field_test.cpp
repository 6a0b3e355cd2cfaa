// The hazards as authored on the play field: templates, spawners, borders and
// collision layers, with the cloud made immune so a run never ends.
#include <gtest/gtest.h>

#include <string>

#include "core/event_manager.h"
#include "hazards/enemy.h"
#include "hazards/friend.h"
#include "hazards/lighting.h"
#include "hazards/lighting_friendly.h"
#include "hazards/rain_enemy.h"
#include "hazards/snow_enemy.h"
#include "hazards/spawn_items_manager.h"
#include "hazards/spawn_manager.h"
#include "hazards/toxic_enemy.h"
#include "player/controller_character.h"
#include "scenes/layers.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Starts scene 2 under a headless harness, makes the cloud immune, and checks the hazards as the
// scene holds them. The tests find templates by name, spawn objects from them through the scene,
// then step frames or raise events and read back tags, layers, positions and pool counts. The
// scene's own spawners stay in play while frames are stepped, so tests that count or follow single
// objects must allow for what the field adds by itself.
class PlayFieldHazards : public ::testing::Test {
 protected:
  void SetUp() override {
    h.start(2);
    h.step();
    h.behaviour<ControllerCharacter>()->isImmunity = true;
  }
  // A missing template is recorded as a failure without ending the test, and the null pointer
  // still goes back to the caller.
  const Prefab* prefab(const char* name) {
    const Prefab* p = h.scene().findPrefab(name);
    EXPECT_NE(p, nullptr) << name;
    return p;
  }
  test::Harness h;
};

TEST_F(PlayFieldHazards, TemplatesCarryTheTagsArtAndLayersOthersRelyOn) {
  struct Case {
    const char* prefab;
    const char* tag;
    const char* art;
    int layer;
    // A plain function pointer is enough because the lambdas capture nothing. Each row needs its
    // own lambda since getBehaviour takes the type as a template argument, which a table cannot
    // hold as data.
    bool (*hasBehaviour)(GameObject&);
  } cases[] = {
      {"RainDrop", "Rain", "rain_drop", layers::Hazard,
       [](GameObject& o) { return !!o.getBehaviour<RainEnemy>(); }},
      {"SnowFlake", "Snow", "snow_flake", layers::Hazard,
       [](GameObject& o) { return !!o.getBehaviour<SnowEnemy>(); }},
      {"ToxicDrop", "Toxic", "toxic_drop", layers::Hazard,
       [](GameObject& o) { return !!o.getBehaviour<ToxicEnemy>(); }},
      {"Lightning", "Lighting", "lightning", layers::Hazard,
       [](GameObject& o) { return !!o.getBehaviour<Lighting>(); }},
      {"FriendCloud", "Friend", "friend_cloud", layers::Friend,
       [](GameObject& o) { return !!o.getBehaviour<Friend>(); }},
      {"FriendlyLightning", "Untagged", "friendly_lightning", layers::FriendlyLightning,
       [](GameObject& o) { return !!o.getBehaviour<LightingFriendly>(); }},
  };
  for (auto& c : cases) {
    GameObject& o = h.scene().spawn(prefab(c.prefab), {0, 40, 0}, Quat::identity());
    EXPECT_EQ(o.tag(), c.tag) << c.prefab;
    // Fatal, unlike the checks around it, because the next line dereferences the sprite; the
    // collider check below works the same way.
    ASSERT_NE(o.sprite(), nullptr) << c.prefab;
    EXPECT_EQ(o.sprite()->art, c.art) << c.prefab;
    ASSERT_NE(o.collider(), nullptr) << c.prefab;
    EXPECT_EQ(o.collider()->layer, c.layer) << c.prefab;
    EXPECT_TRUE(c.hasBehaviour(o)) << c.prefab;
    h.scene().recycle(o);
  }
  // Borders take nothing but what drifts or flies; the cloud never meets one.
  Physics& physics = h.scene().physics();
  EXPECT_FALSE(physics.layersCollide(layers::Border, layers::Player));
  EXPECT_FALSE(physics.layersCollide(layers::FriendlyLightning, layers::Player));
  EXPECT_TRUE(physics.layersCollide(layers::Hazard, layers::Player));
  EXPECT_TRUE(physics.layersCollide(layers::Friend, layers::Player));
}

TEST_F(PlayFieldHazards, HazardsSpawnOffTheRightEdgeAcrossTheCloudsHeights) {
  SpawnManager& m = *h.behaviour<SpawnManager>();
  ASSERT_GE(m.spawnPoints.size(), 4u);
  // Both start beyond the opposite end, so the first point replaces them: heights of -3.2 and 3
  // leave low at -3.2 and high at 3.
  float low = 10, high = -10;
  // Half the camera's width serves as the x of the right edge, which holds for a camera centred on
  // x 0.
  const float rightEdge = h.scene().camera().halfWidth(h.engine->screen());
  for (const ObjectRef& p : m.spawnPoints) {
    ASSERT_TRUE(p);
    EXPECT_GT(p->transform().position().x, rightEdge + 0.5f);
    low = std::min(low, p->transform().position().y);
    high = std::max(high, p->transform().position().y);
  }
  EXPECT_LE(low, -3.0f);
  EXPECT_GE(high, 2.8f);
  EXPECT_EQ(m.lighting, h.scene().findPrefab("Lightning"));
  SpawnItemsManager& items = *h.behaviour<SpawnItemsManager>();
  ASSERT_FALSE(items.spawnPoints.empty());
  for (const ObjectRef& p : items.spawnPoints)
    EXPECT_GT(p->transform().position().x, rightEdge + 0.5f);
}

TEST_F(PlayFieldHazards, BordersStopEverythingInOneFrameAtTimeScaleTen) {
  // At 60 frames a second one frame now covers a sixth of a scaled second, so 14 units a second
  // become about 2.3 units a frame, enough to jump a thin border between two positions.
  h.time().timeScale = 10;
  struct Case {
    const char* prefab;
    float startX;  // a few frames before the border
    float y;
    bool toRight;
  } cases[] = {
      {"RainDrop", -6.0f, -4.6f, false},         // at 10 units a second
      {"Lightning", -6.0f, 4.6f, false},         // 12 units a second, slanting
      {"FriendlyLightning", 9.5f, -4.6f, true},  // 14 units a second
  };
  for (auto& c : cases) {
    // Twelve starts 0.2 apart shift the path by 0 to 2.2 units, about one frame's travel, so the
    // border is met at different points within a frame.
    for (int phase = 0; phase < 12; ++phase) {
      SCOPED_TRACE(std::string(c.prefab) + " phase " + std::to_string(phase));
      const float offset = 0.2f * static_cast<float>(phase);
      // The offset leads away from the border on either side: at phase 11 a start of -6 becomes
      // -3.8, and 9.5 becomes 7.3.
      const float startX = c.startX + (c.toRight ? -offset : offset);
      GameObject& o = h.scene().spawn(prefab(c.prefab), {startX, c.y, 0}, Quat::identity());
      // Top speed gives the longest step per frame; objects without an Enemy behaviour keep their
      // own speed.
      if (auto* e = o.getBehaviour<Enemy>()) {
        e->speed = Enemy::maxSpeed;
        e->isMoveY = false;
      }
      bool recycled = false;
      // Looks after each frame and stops at the first recycle, because a pooled object may be
      // handed out again by a later spawn and would then count as spawned once more.
      for (int f = 0; f < 12 && !recycled; ++f) {
        h.step();
        recycled = !o.spawned();
      }
      EXPECT_TRUE(recycled);
      ASSERT_NE(h.find("BorderLeft"), nullptr);
      ASSERT_NE(h.find("BorderRight"), nullptr);
    }
  }
}

TEST_F(PlayFieldHazards, ALongRunReusesThePoolAndNothingOutlivesTheLeftBorder) {
  const char* names[] = {"RainDrop", "SnowFlake", "ToxicDrop", "Lightning", "FriendCloud"};
  for (int second = 0; second < 150; ++second) {
    h.step(60);
    for (GameObject* o : h.scene().objects())
      if (o->prefab() && o->spawned()) {
        // Sampled once in 60 frames, with one unit of leeway past -9.2. Objects without a
        // template, such as those built with the scene, are skipped.
        EXPECT_GT(o->transform().position().x, -9.2f - 1.0f) << o->name();
      }
  }
  for (const char* n : names) {
    const Prefab* p = prefab(n);
    // Live and idle together are the instances the pool holds for a template, so a small total
    // after 150 seconds shows reuse.
    const std::size_t instances = h.scene().spawnedCount(p) + h.scene().idleCount(p);
    EXPECT_GE(instances, 1u) << n;
    EXPECT_LE(instances, 12u) << n;
  }
  EXPECT_LT(h.behaviour<SpawnManager>()->yieldTimeMax, 1.51f);
}

TEST_F(PlayFieldHazards, AgainClearsTheFieldAndAKeyLeavesLightningAndFriends) {
  auto live = [&](const char* n) { return h.scene().spawnedCount(prefab(n)); };
  for (const char* n : {"RainDrop", "Lightning", "FriendCloud"})
    h.scene().spawn(prefab(n), {5, 40, 0}, Quat::identity());
  h.step();
  EventManager::Key();
  EXPECT_EQ(live("RainDrop"), 0u);
  // Exactly one means the test's own object survived and the spawners have added none in the few
  // frames run so far.
  EXPECT_EQ(live("Lightning"), 1u);
  EXPECT_EQ(live("FriendCloud"), 1u);
  EventManager::Again();
  for (const char* n : {"RainDrop", "SnowFlake", "ToxicDrop", "Lightning", "FriendCloud"})
    EXPECT_EQ(live(n), 0u) << n;
}

}  // namespace
}  // namespace vortiga
