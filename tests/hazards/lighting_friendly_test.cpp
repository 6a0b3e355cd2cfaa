// The friendly lightning clears what it meets but the cloud and its shield.
#include "hazards/lighting_friendly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

// Fires one bolt along a row of tagged targets and checks that the tag alone decides which are
// recycled. The targets differ in nothing else but their place, and the bolt itself must survive
// every hit.
TEST_F(Hazards, FriendlyLightningClearsARowButSparesThePlayerAndImmunity) {
  const Prefab* shot = nullptr;
  struct Target {
    const char* tag;
    bool spared;
    const Prefab* prefab = nullptr;
    GameObject* object = nullptr;
  };
  std::vector<Target> row = {{"Player", true}, {"Snow", false},   {"Immunity", true},
                             {"Rain", false},  {"Friend", false}, {"Lighting", false}};
  test::openUnitScene(h, [&](Scene& s) {
    shot = unitTemplate<LightingFriendly>(s, "LF", "Untagged");
    for (auto& t : row)
      t.prefab = s.addPrefab(std::string("target ") + t.tag, [tag = t.tag](GameObject& o) {
        o.setTag(tag);
        o.addCollider(Collider{});
      });
  });
  float at = 0;
  // The targets stand 2 apart, at x 2 to 12, and `at` is left holding the last position.
  for (auto& t : row) t.object = &spawn(t.prefab, {at += 2, 0, 0});
  GameObject& bolt = spawn(shot, {0, 0, 0});
  h.step(90);  // 15 units at 10 a second
  for (auto& t : row) {
    EXPECT_EQ(t.object->spawned(), t.spared) << t.tag;
    EXPECT_EQ(t.object->activeSelf(), t.spared) << t.tag;
  }
  EXPECT_TRUE(bolt.activeSelf());
  // Being beyond 12 shows that neither spared nor cleared targets stopped the bolt.
  EXPECT_GT(x(bolt), at);
}

}  // namespace
}  // namespace vortiga
