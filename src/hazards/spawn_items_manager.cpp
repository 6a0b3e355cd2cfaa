#include "hazards/spawn_items_manager.h"

#include <string>

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

void SpawnItemsManager::onStart() {
  subscribe<&SpawnItemsManager::Resume>(EventManager::ResumeEvent);
  isAvailable = !EventManager::isFirstRun;
  startRoutine(Spawn());
}

void SpawnItemsManager::Resume() {
  isAvailable = true;
}

Routine SpawnItemsManager::Spawn() {
  for (;;) {
    for (int i = 0; i < amountOfEnemiesToSpawn; ++i) {
      Random& random = scene().random();
      co_await waitSeconds(random.range(yieldTimeMin, yieldTimeMax));
      if (!isAvailable || mobTemplates.empty() || spawnPoints.empty()) continue;
      obj = mobTemplates[static_cast<std::size_t>(
          random.range(0, static_cast<int>(mobTemplates.size())))];
      // Repeats of the point are allowed here.
      pos = spawnPoints[static_cast<std::size_t>(
          random.range(0, static_cast<int>(spawnPoints.size())))];
      GameObject* point = pos.get();
      if (!obj || !point) continue;
      scene().spawn(obj, point->transform().position(), point->transform().rotation());
    }
    co_await nextFrame();
  }
}

void SpawnItemsManager::fields(FieldSink& sink) const {
  std::string names;
  for (const Prefab* p : mobTemplates) {
    if (!names.empty()) names += ',';
    names += p ? p->name : "";
  }
  std::vector<const GameObject*> points;
  for (const ObjectRef& r : spawnPoints) points.push_back(r.get());
  sink.field("mobTemplates", names);
  sink.field("spawnPoints", points);
  sink.field("amountOfEnemiesToSpawn", amountOfEnemiesToSpawn);
  sink.field("yieldTimeMin", yieldTimeMin);
  sink.field("yieldTimeMax", yieldTimeMax);
  sink.field("isAvailable", isAvailable);
  sink.field("obj", obj ? obj->name : std::string());
  sink.field("pos", pos.get());
}

}  // namespace vortiga
