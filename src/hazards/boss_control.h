#pragma once
// The boss fight. An appearance turn comes every 40 to 59 s; it holds the
// hazard spawner, shows the warning for 4 s and then brings on, with equal
// chance, the boss (pairs of bolts until the player taps its health bar down)
// or the shield boss (single bolts from its own position for 11 s). While a form
// is on the camera shakes. The wait to the next turn begins as soon as a form
// has come on, so a form still on when the next turn comes makes it pass.
#include <array>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"

namespace vortiga {

class BossEnemy;
class BossHpSlider;
class AudioManager;
class SpawnManager;

class BossControl : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BossControl)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef bossEnemy;   // the body, named "Boss"
  ObjectRef sliderBoss;  // the health bar
  ObjectRef hand;        // shown for the first 1.6 s of an appearance
  Ref<BossEnemy> bossScript;
  Ref<BossHpSlider> sliderScript;
  Ref<AudioManager> audioManager;
  ObjectRef shieldBoss;
  ObjectRef shieldBossPosition;  // where the shield boss's bolts start, read at each release
  ObjectRef shield;              // the shield boss's animation, flag "shieldTurn"
  Ref<SpawnManager> spawnManager;

  // --- code-set -----------------------------------------------------------------------
  bool isAvaliable = false;       // the boss is on: its pair attacks run
  bool isAvaiableShield = false;  // the shield boss is on: single bolts, short waits

  // --- editor-set ---------------------------------------------------------------------
  // [0] flies unturned, [1] is released turned by quaternion[0], [2] by quaternion[1].
  std::array<const Prefab*, 3> lighting{};
  std::vector<ObjectRef> spawnPoints;  // [0]: where the pair attacks start
  int amountOfEnemiesToSpawn = 0;      // attacks per batch
  float yieldTimeMin = 0, yieldTimeMax = 0;

  // --- code-set -----------------------------------------------------------------------
  ObjectRef pos;  // the point of the last pair attack
  // Set on start to (0, 0, -0.07, 1) and (0, 0, 0.07, 1): not of unit length, so
  // each is normalised when a bolt is released, a turn of about 8 degrees
  // clockwise and anticlockwise.
  std::array<Quat, 2> quaternion{};
  RoutineHandle shieldBossRoutine;  // StartStopShieldBoss, held so it can be stopped
  RoutineHandle bossLeaveRoutine;   // PauseAfterOff, likewise

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef cameraAnimator;  // the camera's animation, flag "shake"
  ObjectRef warning;         // shown during the 4 s before a form comes on

  void onStart() override;

  // The boss comes on / is beaten and leaves.
  void On();
  void Off();
  // The shield boss comes on.
  void OnShieldBoss();
  // Ends both forms at once (bound to a control of the play field). A warning
  // under way is not cancelled: its form still comes on.
  void OffButton();

  Routine SpawnBoss();
  Routine SpawnLighting();
  Routine StartOffHand();
  Routine PauseAfterOff();
  Routine StartStopShieldBoss();

  // A normalised rotation (identity for a zero one).
  static Quat normalised(Quat q);

 private:
  void setShake(bool on);
  void holdSpawner(bool hold);
  void setActive(const ObjectRef& o, bool active);
  void release(const Prefab* bolt, Vec3 at, Quat turn);
  void pairAttack();

  Quat quaternion0() const { return quaternion[0]; }
  Quat quaternion1() const { return quaternion[1]; }
  // The camera's flag "shake".
  bool shake() const;

  VORTIGA_FIELDS(BossControl, bossEnemy, sliderBoss, hand, shieldBoss, shieldBossPosition,
                 isAvaliable, isAvaiableShield, lighting, spawnPoints, amountOfEnemiesToSpawn,
                 yieldTimeMin, yieldTimeMax, pos, quaternion0, quaternion1, shieldBossRoutine,
                 bossLeaveRoutine, shake, warning)
};

}  // namespace vortiga
