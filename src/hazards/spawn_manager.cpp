/*
 * The routine makes spawn attempts while onUpdate narrows the wait bounds that it reads before
 * each one. Resume and the boss fight's hold act through spawning(), which is tested after the
 * wait, so a hold set during a wait stops that attempt.
 */
#include "hazards/spawn_manager.h"

#include <string>

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

void SpawnManager::onStart() {
  startRoutine(Spawn());
  nullQ = Quat{0, 0, 0, 0};
  previousPosition = ObjectRef();
  isAvaliable = !EventManager::isFirstRun;
  subscribe<&SpawnManager::Resume>(EventManager::ResumeEvent);
}

void SpawnManager::onUpdate() {
  // Each bound stops at the first value at or below its floor.
  const float dt = scene().time().deltaTime;
  // From 2.5 this bound reaches 1.5 after about 125 s, when the lower one, started at 1.5, is near
  // 1.25; that one needs about 250 s to reach 1.0.
  if (yieldTimeMax > 1.5f) yieldTimeMax += dt * -0.008f;
  if (yieldTimeMin > 1.0f) yieldTimeMin += dt * -0.002f;
}

void SpawnManager::Resume() {
  isAvaliable = true;
}

// Points are compared by object, so two entries for the same object count as one, and empty
// entries are skipped.
bool SpawnManager::hasTwoPoints() const {
  const GameObject* first = nullptr;
  for (const ObjectRef& r : spawnPoints) {
    const GameObject* p = r.get();
    if (!p) continue;
    if (!first)
      first = p;
    else if (p != first)
      return true;
  }
  return false;
}

void SpawnManager::Reset() {
  yieldTimeMin = 1.5f;
  yieldTimeMax = 2.5f;
}

Routine SpawnManager::Spawn() {
  co_await waitSeconds(4.0f);
  for (;;) {
    for (int i = 0; i < amountOfEnemiesToSpawn; ++i) {
      Random& random = scene().random();
      co_await waitSeconds(random.range(yieldTimeMin, yieldTimeMax));
      // Without a template, or without two distinct points to choose between, the
      // redraw below could never end: such a field spawns nothing.
      if (!spawning() || mobTemplates.empty() || !hasTwoPoints()) continue;
      obj = random.pick(mobTemplates);
      // Draws again until the point differs from the last one; with just two points they
      // alternate.
      do {
        pos = random.pick(spawnPoints);
      } while (pos.get() == previousPosition.get());
      previousPosition = pos;
      const bool first = obj == mobTemplates[0];
      GameObject* point = pos.get();
      if (!obj || !point) continue;
      const Vec3 at = point->transform().position();
      scene().spawn(obj, at, point->transform().rotation());
      if (first && lighting) scene().spawn(lighting, at, nullQ);
    }
    co_await nextFrame();
  }
}

}  // namespace vortiga
