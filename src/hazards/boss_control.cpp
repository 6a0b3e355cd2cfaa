/*
 * Two endless routines started together drive the fight: SpawnBoss decides when a form comes on,
 * and SpawnLighting fires for whichever form has its flag up. On and OnShieldBoss hold the
 * spawner, start the camera shake and show their form. The boss leaves through Off and
 * PauseAfterOff, the shield boss through its own timer, and OffButton cuts both short. The timers
 * that hide a form and free the spawner are kept in handles, so that a newer appearance can stop a
 * stale one.
 */
#include "hazards/boss_control.h"

#include <cmath>

#include "hazards/boss_enemy.h"
#include "hazards/spawn_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/random.h"
#include "presentation/audio_manager.h"
#include "presentation/boss_hp_slider.h"

namespace vortiga {

Quat BossControl::normalised(Quat q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // Written as a negated test so that a NaN length also gives the identity, and nothing is divided
  // by zero.
  if (!(n > 0)) return Quat::identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

void BossControl::onStart() {
  isAvaliable = false;
  isAvaiableShield = false;
  quaternion = {Quat{0, 0, -0.07f, 1}, Quat{0, 0, 0.07f, 1}};
  // Neither leave routine has started; stopping an empty handle does nothing.
  shieldBossRoutine = {};
  bossLeaveRoutine = {};
  startRoutine(SpawnLighting());
  startRoutine(SpawnBoss());
}

void BossControl::setShake(bool on) {
  setAnimationFlag(cameraAnimator.get(), "shake", on);
}

void BossControl::holdSpawner(bool hold) {
  if (SpawnManager* m = spawnManager.get()) m->bossHold = hold;
}

void BossControl::setActive(const ObjectRef& o, bool active) {
  if (GameObject* g = o.get()) g->setActive(active);
}

Routine BossControl::SpawnBoss() {
  for (;;) {
    co_await waitSeconds(static_cast<float>(scene().random().range(40, 60)));
    const int r = scene().random().range(0, 2);
    const GameObject* body = bossEnemy.get();
    const GameObject* shielded = shieldBoss.get();
    // The body stays active for the 3 s after Off, so a boss that is still leaving also makes this
    // turn pass. A passed turn goes back to a full new wait of at least 40 s.
    if ((body && body->activeSelf()) || (shielded && shielded->activeSelf())) {
      co_await nextFrame();
      continue;
    }
    holdSpawner(true);
    setActive(warning, true);
    co_await waitSeconds(4.0f);
    setActive(warning, false);
    if (r == 1) {
      On();
      isAvaliable = true;
    } else {
      OnShieldBoss();
      isAvaiableShield = true;
    }
    co_await nextFrame();
  }
}

void BossControl::On() {
  // A leave still counting down from an earlier Off would hide the body and free the spawner in
  // the middle of this fight.
  stopRoutine(bossLeaveRoutine);
  bossLeaveRoutine = {};
  // The fight holds the spawner itself, whatever ended the warning's hold.
  holdSpawner(true);
  setShake(true);
  if (AudioManager* a = audioManager.get()) a->BossAppearance();
  setActive(bossEnemy, true);
  setActive(hand, true);
  if (BossEnemy* b = bossScript.get()) b->On();
  isAvaliable = true;
  setActive(sliderBoss, true);
  // The bar calls Off when its value is 0.01 or less, so it must be full again before its next
  // update.
  if (BossHpSlider* s = sliderScript.get()) s->setHealth(1);
  startRoutine(StartOffHand());
}

Routine BossControl::StartOffHand() {
  co_await waitSeconds(1.6f);
  setActive(hand, false);
}

// Reached from the health bar's update once the bar is down. The flag drops first, so pair attacks
// stop while the body is still in view.
void BossControl::Off() {
  isAvaliable = false;
  setActive(sliderBoss, false);
  setActive(hand, false);
  if (BossEnemy* b = bossScript.get()) b->Off();
  stopRoutine(bossLeaveRoutine);
  bossLeaveRoutine = startRoutine(PauseAfterOff());
}

Routine BossControl::PauseAfterOff() {
  setShake(false);
  co_await waitSeconds(3.0f);
  setActive(bossEnemy, false);
  setActive(sliderBoss, false);
  holdSpawner(false);
}

void BossControl::OnShieldBoss() {
  // An older timer would end this appearance early: one started 5 s ago would lower the shield
  // after 6 s instead of 11.
  stopRoutine(shieldBossRoutine);
  holdSpawner(true);
  setShake(true);
  if (AudioManager* a = audioManager.get()) a->PlayShieldSound();
  setActive(shieldBoss, true);
  setAnimationFlag(shield.get(), "shieldTurn", true);
  isAvaiableShield = true;
  shieldBossRoutine = startRoutine(StartStopShieldBoss());
}

// The flag falls half a second before the object is hidden, which leaves the shield's animation
// time to react. The spawner therefore stays held for 11.5 s in all.
Routine BossControl::StartStopShieldBoss() {
  co_await waitSeconds(11.0f);
  setShake(false);
  isAvaiableShield = false;
  setAnimationFlag(shield.get(), "shieldTurn", false);
  co_await waitSeconds(0.5f);
  setActive(shieldBoss, false);
  holdSpawner(false);
}

void BossControl::OffButton() {
  // Both timers go first: one left running would later free the spawner and hide a form that had
  // come on since.
  stopRoutine(shieldBossRoutine);
  stopRoutine(bossLeaveRoutine);
  shieldBossRoutine = {};
  bossLeaveRoutine = {};
  isAvaiableShield = false;
  if (animationReady(shield.get())) setAnimationFlag(shield.get(), "shieldTurn", false);
  setActive(shieldBoss, false);
  holdSpawner(false);
  isAvaliable = false;
  setActive(sliderBoss, false);
  setActive(hand, false);
  if (BossEnemy* b = bossScript.get()) b->Off();
  setShake(false);
  setActive(bossEnemy, false);
  setActive(sliderBoss, false);
}

// An unset prefab is skipped, so a pair with one missing entry still releases the other bolt.
void BossControl::release(const Prefab* bolt, Vec3 at, Quat turn) {
  if (bolt) scene().spawn(bolt, at, normalised(turn));
}

void BossControl::pairAttack() {
  pos = spawnPoints.empty() ? ObjectRef() : spawnPoints[0];
  const GameObject* point = pos.get();
  // The draw names the bolt left out: 0 omits lighting[2], 1 omits lighting[1], and 2 omits
  // lighting[0].
  const int draw = scene().random().range(0, 3);
  if (!point) return;
  const Vec3 at = point->transform().position();
  const Quat none = Quat::identity();
  switch (draw) {
    case 0:
      release(lighting[0], at, none);
      release(lighting[1], at, quaternion[0]);
      break;
    case 1:
      release(lighting[0], at, none);
      release(lighting[2], at, quaternion[1]);
      break;
    default:
      release(lighting[1], at, quaternion[0]);
      release(lighting[2], at, quaternion[1]);
      break;
  }
}

Routine BossControl::SpawnLighting() {
  co_await waitSeconds(1.5f);
  for (;;) {
    for (int i = 0; i < amountOfEnemiesToSpawn; ++i) {
      Random& random = scene().random();
      // The wait is chosen before it starts but the flags are read again after it, so a form that
      // comes on during a long wait fires first when that wait ends.
      const float wait =
          isAvaiableShield ? random.range(0.6f, 1.0f) : random.range(yieldTimeMin, yieldTimeMax);
      co_await waitSeconds(wait);
      if (isAvaliable) pairAttack();
      if (isAvaiableShield)
        if (const GameObject* from = shieldBossPosition.get())
          release(lighting[0], from->transform().position(), Quat::identity());
    }
    // With a batch size of 0 the inner loop does nothing, and this pause is what keeps the endless
    // loop from blocking the frame.
    co_await nextFrame();
  }
}

bool BossControl::shake() const {
  const GameObject* cam = cameraAnimator.get();
  return cam && cam->animator() && cam->animator()->getBool("shake");
}

}  // namespace vortiga
