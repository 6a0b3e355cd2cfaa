#pragma once
// The allies: ally objects appear for 6 s and friendly lightning comes in
// volleys of three from the volley points. The volley routine runs from the
// start of the play field whether or not the skill is on; it fires only while
// `isAvaliable` is set.
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ProgressBar;

class BeardSkill : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BeardSkill)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ProgressBar> progress;
  std::vector<ObjectRef> usuals;  // the allies, shown while the skill runs

  // --- code-set -----------------------------------------------------------------------
  bool isAvaliable = false;  // volleys are fired

  // --- editor-set ---------------------------------------------------------------------
  const Prefab* lighting = nullptr;    // the friendly lightning
  std::vector<ObjectRef> spawnPoints;  // at least three: where a volley's bolts start
  int amountOfEnemiesToSpawn = 0;      // volleys per batch
  float yieldTimeMin = 0, yieldTimeMax = 0;

  void onStart() override;

  // Bound to the allies' button.
  void StartBeardSkill();

  Routine Stop();
  Routine SpawnLighting();

 private:
  void volley();

  VORTIGA_FIELDS(BeardSkill, progress, usuals, isAvaliable, lighting, spawnPoints,
                 amountOfEnemiesToSpawn, yieldTimeMin, yieldTimeMax)
};

}  // namespace vortiga
