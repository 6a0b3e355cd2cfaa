#pragma once
// The experience bar of the play field. Each friendly cloud gives the coin
// gift and adds 0.5 / level to the fill; a full bar empties, raises
// LevelUpEvent and plays the level-up cloud for a second. Stored by SaveExp
// (bound to Again and Exit) and when the play field goes.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class level;

class exp : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(exp)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef image;             // the bar: a UI image whose fill amount shows expCount
  ObjectRef levelUpCloud;      // an animation: "move" plays the level-up cloud
  Ref<level> lvlScript;        // the level at start
  Ref<Behaviour> coinsScript;  // gives the coin gift (a CoinGift)

  // --- code-set -----------------------------------------------------------------------
  float expCount = 0;     // the fill, in [0, 1)
  float addCountExp = 0;  // the fill per friendly cloud: 0.5 / lvl
  bool is100lvl = false;  // set by `level` at the cap: no more experience
  int lvl = 0;            // exp's own count of the level

  void onStart() override;
  void onDestroy() override;

  // Handler of TakeCloudEvent.
  void AddExp();
  void CalculateExp();
  // Bound by the scene.
  void SaveExp();

  Routine PauseAfterUp();

  // A stored fill as the game takes it: in [0, 1), anything else (not a number
  // among it) is an empty bar or one just short of full.
  static float fromStored(float stored);

 private:
  void show();

  VORTIGA_FIELDS(exp, expCount, addCountExp, is100lvl, lvl)
};

}  // namespace vortiga
