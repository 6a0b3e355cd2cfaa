#pragma once
// The hazard spawner: an endless routine that releases hostile objects at random
// spawn points off the right edge, never twice in a row at the same point, with a
// lightning beside every spawn of the first template. Its waits shorten as the
// run goes on. It stays idle on the tutorial run until ResumeEvent, and the boss
// fight holds it while a boss is on.
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"

namespace vortiga {

class SpawnManager : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SpawnManager)

  // --- editor-set ---------------------------------------------------------------------
  // What may be spawned; a spawn of the first entry (by identity) brings lightning.
  std::vector<const Prefab*> mobTemplates;
  // Where spawns appear (position and rotation of each point); at least two.
  std::vector<ObjectRef> spawnPoints;
  int amountOfEnemiesToSpawn = 0;  // spawn attempts per batch
  float yieldTimeMin = 1.5f;       // bounds of the wait before each attempt, seconds
  float yieldTimeMax = 2.5f;

  // --- code-set -----------------------------------------------------------------------
  ObjectRef previousPosition;   // the point of the last spawn; none at start
  const Prefab* obj = nullptr;  // the template of the last spawn
  ObjectRef pos;                // the point of the last spawn

  // --- editor-set ---------------------------------------------------------------------
  const Prefab* lighting = nullptr;  // released together with the first template

  // --- code-set -----------------------------------------------------------------------
  bool isAvaliable = false;  // spawning is allowed: the tutorial's half of the switch
  // The boss fight's own hold: while set nothing is spawned, whatever
  // `isAvaliable` says, so the tutorial's resume cannot end a fight's pause.
  bool bossHold = false;
  Quat nullQ;  // all components 0 on start: no turn at all

  void onStart() override;
  // Shortens the wait bounds, also while spawning is not allowed.
  void onUpdate() override;

  void Resume();
  // Whether a spawn attempt may spawn: the tutorial allows it and no boss holds it.
  bool spawning() const { return isAvaliable && !bossHold; }
  // The authored defaults of the bounds; nothing in the game calls it.
  void Reset();

  // Started once, on start; never ends by itself.
  Routine Spawn();

 private:
  bool hasTwoPoints() const;

  VORTIGA_FIELDS(SpawnManager, mobTemplates, spawnPoints, amountOfEnemiesToSpawn, yieldTimeMin,
                 yieldTimeMax, previousPosition, obj, pos, lighting, isAvaliable, bossHold, nullQ)
};

}  // namespace vortiga
