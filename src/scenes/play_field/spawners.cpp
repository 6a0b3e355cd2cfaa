// The two spawners of the play field and their spawn points off the right edge.
#include <string>

#include "hazards/spawn_items_manager.h"
#include "hazards/spawn_manager.h"
#include "scenes/play_field/play_field.h"

namespace vortiga {

namespace {

// Hazard spawner: the bounds start at the defaults of SpawnManager::Reset and
// shrink during play to 1.0 and 1.5.
constexpr int kHazardBatch = 10;
constexpr float kHazardWaitMin = 1.5f;
constexpr float kHazardWaitMax = 2.5f;
// Item spawner: a friendly cloud every 3 to 6 s.
constexpr int kItemBatch = 5;
constexpr float kItemWaitMin = 3.0f;
constexpr float kItemWaitMax = 6.0f;

// The camera shows x from -8.89 to 8.89; the cloud sits at x -6.58 and moves
// between heights -3.3 and 3.1.
constexpr float kHazardSpawnX = 10.0f;  // just off the right edge
constexpr float kHazardSpawnHeights[] = {-3.1f, -1.9f, -0.7f, 0.5f, 1.7f, 2.9f};
constexpr float kItemSpawnX = 10.5f;
constexpr float kItemSpawnHeights[] = {-2.7f, -1.0f, 0.7f, 2.4f};

template <std::size_t N>
std::vector<ObjectRef> spawnPoints(Scene& s, const char* name, float x, const float (&heights)[N]) {
  std::vector<ObjectRef> points;
  int n = 0;
  for (float y : heights) {
    GameObject& p = s.createObject(name + std::to_string(++n));
    p.transform().setPosition({x, y, 0});
    points.emplace_back(p);
  }
  return points;
}

}  // namespace

SpawnManager& buildSpawners(Scene& s, const HazardTemplates& t) {
  auto& hazards = s.createObject("SpawnManager").addBehaviour<SpawnManager>();
  // The toxic drop comes first, so lightning follows a quarter of the spawns.
  hazards.mobTemplates = {&t.toxic, &t.rain, &t.rain, &t.snow};
  hazards.lighting = &t.lightning;
  hazards.amountOfEnemiesToSpawn = kHazardBatch;
  hazards.yieldTimeMin = kHazardWaitMin;
  hazards.yieldTimeMax = kHazardWaitMax;
  hazards.spawnPoints = spawnPoints(s, "HazardSpawnPoint", kHazardSpawnX, kHazardSpawnHeights);

  auto& items = s.createObject("SpawnItemsManager").addBehaviour<SpawnItemsManager>();
  items.mobTemplates = {&t.friendCloud};
  items.amountOfEnemiesToSpawn = kItemBatch;
  items.yieldTimeMin = kItemWaitMin;
  items.yieldTimeMax = kItemWaitMax;
  items.spawnPoints = spawnPoints(s, "ItemSpawnPoint", kItemSpawnX, kItemSpawnHeights);
  return hazards;
}

}  // namespace vortiga
