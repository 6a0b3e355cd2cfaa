#pragma once
// The player's level on the play field, 1 to 100: loaded at start, shown in its
// label, raised on each LevelUpEvent, stored by SaveLvl (bound to Again and
// Exit) and when the play field goes.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class exp;

class level : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(level)
  static constexpr int maxLevel = 100;

  // --- editor-set ---------------------------------------------------------------------
  Ref<exp> expScript;  // told when the cap is reached

  // --- code-set -----------------------------------------------------------------------
  int lvl = 0;
  TextLabel* Text = nullptr;

  // Must start before `exp` and `Achievements`, which copy the level from here.
  void onStart() override;
  void onDestroy() override;

  // Handler of LevelUpEvent.
  void LevelUp();
  int GetLvl() const { return lvl; }
  // Bound by the scene.
  void SaveLvl();

  // A stored level as the game takes it: 0 (none) is 1, and anything outside
  // 1..100 is held to the nearer end.
  static int fromStored(int stored);

  VORTIGA_FIELDS(level, lvl, Text)
};

}  // namespace vortiga
