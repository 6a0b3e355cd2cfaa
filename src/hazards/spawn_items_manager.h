#pragma once
// The item spawner: an endless routine that releases friendly clouds at random
// spawn points (repeats allowed) after waits between fixed bounds. It stays idle
// on the tutorial run until ResumeEvent.
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"

namespace vortiga {

class SpawnItemsManager : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SpawnItemsManager)

  // --- editor-set ---------------------------------------------------------------------
  std::vector<const Prefab*> mobTemplates;
  std::vector<ObjectRef> spawnPoints;  // at least one
  int amountOfEnemiesToSpawn = 0;
  float yieldTimeMin = 0;
  float yieldTimeMax = 0;

  // --- code-set -----------------------------------------------------------------------
  bool isAvailable = false;
  const Prefab* obj = nullptr;
  ObjectRef pos;

  void onStart() override;

  void Resume();

  // Started once, on start; never ends by itself.
  Routine Spawn();

  VORTIGA_FIELDS(SpawnItemsManager, mobTemplates, spawnPoints, amountOfEnemiesToSpawn, yieldTimeMin,
                 yieldTimeMax, isAvailable, obj, pos)
};

}  // namespace vortiga
