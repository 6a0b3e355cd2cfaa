/*
 * One routine waits, then picks a template and a point independently and spawns there. The
 * tutorial switch, opened by Resume, decides whether an attempt counts.
 */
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
      // Checked after the wait, so a closed switch still costs a full wait, and Resume takes
      // effect at the next attempt to finish waiting.
      if (!isAvailable || mobTemplates.empty() || spawnPoints.empty()) continue;
      obj = random.pick(mobTemplates);
      // Repeats of the point are allowed here.
      pos = random.pick(spawnPoints);
      GameObject* point = pos.get();
      if (!obj || !point) continue;
      scene().spawn(obj, point->transform().position(), point->transform().rotation());
    }
    co_await nextFrame();
  }
}

}  // namespace vortiga
