#pragma once
// The hazard spawner and the item spawner, in a scene of their own with probe
// templates that note every spawn: the fixture their tests share.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hazards/spawn_items_manager.h"
#include "hazards/spawn_manager.h"
#include "unit_scene.h"

namespace vortiga {

struct SpawnRecord {
  long long frame;
  const Prefab* prefab;
  Vec3 at;
  Quat rotation;
};
inline std::vector<SpawnRecord> spawns;

// Notes where and when it was placed; it never moves.
class Probe : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Probe)
  void onActivate() override {
    spawns.push_back({scene().time().frameCount, gameObject().prefab(), transform().position(),
                      transform().rotation()});
  }
};

inline constexpr float kPointTurn = 0.5f;  // radians; every spawn point is turned

class Spawners : public ::testing::Test {
 protected:
  struct Rig {
    const Prefab* a = nullptr;
    const Prefab* b = nullptr;
    const Prefab* sameNameAsA = nullptr;  // built like A, but another template
    const Prefab* bolt = nullptr;
    const Prefab* item = nullptr;
    std::vector<GameObject*> points;
    SpawnManager* hazards = nullptr;
    SpawnItemsManager* items = nullptr;
  };

  void SetUp() override { spawns.clear(); }

  // Both spawners over `pointCount` points at x 10, batches of 5, every wait 1 s
  // (bounds that do not shrink), then whatever `setUp` changes.
  void open(int pointCount, std::function<void(Rig&)> setUp = {}) {
    test::openUnitScene(h, [this, pointCount, setUp](Scene& s) {
      auto probe = [&](const char* name) {
        return s.addPrefab(name, [](GameObject& o) { o.addBehaviour<Probe>(); });
      };
      rig.a = probe("A");
      rig.b = probe("B");
      rig.sameNameAsA = probe("A");
      rig.bolt = probe("Bolt");
      rig.item = probe("Item");
      for (int i = 0; i < pointCount; ++i) {
        GameObject& p = s.createObject("Point" + std::to_string(i));
        p.transform().setPosition({10, static_cast<float>(i) - 1, 0});
        p.transform().setRotation(Quat::fromAngleZ(kPointTurn));
        rig.points.push_back(&p);
      }
      rig.hazards = &s.createObject("Hazards").addBehaviour<SpawnManager>();
      rig.hazards->mobTemplates = {rig.a, rig.b};
      rig.hazards->spawnPoints.assign(rig.points.begin(), rig.points.end());
      rig.hazards->lighting = rig.bolt;
      rig.hazards->amountOfEnemiesToSpawn = 5;
      rig.hazards->yieldTimeMin = rig.hazards->yieldTimeMax = 1;
      rig.items = &s.createObject("Items").addBehaviour<SpawnItemsManager>();
      rig.items->mobTemplates = {rig.item};
      rig.items->spawnPoints.assign(rig.points.begin(), rig.points.end());
      rig.items->amountOfEnemiesToSpawn = 5;
      rig.items->yieldTimeMin = rig.items->yieldTimeMax = 1;
      if (setUp) setUp(rig);
    });
  }

  std::vector<SpawnRecord> of(std::set<const Prefab*> prefabs) const {
    std::vector<SpawnRecord> out;
    for (auto& r : spawns)
      if (prefabs.count(r.prefab)) out.push_back(r);
    return out;
  }
  std::vector<SpawnRecord> hazardSpawns() const { return of({rig.a, rig.b, rig.sameNameAsA}); }
  static std::vector<long long> gaps(const std::vector<SpawnRecord>& list, std::size_t n) {
    std::vector<long long> out;
    for (std::size_t i = 1; i < list.size() && out.size() < n; ++i)
      out.push_back(list[i].frame - list[i - 1].frame);
    return out;
  }

  Rig rig;
  test::Harness h;
};

}  // namespace vortiga
