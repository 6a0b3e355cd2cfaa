/*
 * Runs a spin in two halves: the routine StartRoll times the phases while onUpdate turns the
 * wheel, with isRoll and isBorder telling it whether to turn and when to slow. Both the routine's
 * end and an early close of the panel lead to payOut, where the arrow gives the prize.
 */
#include "economy/roulette.h"

#include <numbers>

#include "economy/arrow.h"
#include "economy/time.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/analytics.h"
#include "platform/services/preferences.h"
#include "platform/services/random.h"

namespace vortiga {

void roulette::setAlpha(float a) {
  if (GameObject* o = colorButton.get())
    if (UiImage* i = o->image()) {
      // Starts from the image's present colour, so only the alpha changes.
      c = i->color;
      c.a = a;
      i->color = c;
      return;
    }
  c.a = a;
}

void roulette::onActivate() {
  // A spin under way is still stored as pending until paid, so without the isRoll test it would be
  // offered again.
  if (HasPendingSpin() && !isRoll) isAvaliable = true;
  setAlpha(isAvaliable ? kAvailableAlpha : kUnavailableAlpha);
}

void roulette::onUpdate() {
  if (isRoll) {
    const float dt = scene().time().deltaTime;
    // Past the top speed the slowing branch runs even before isBorder is set, so the speed hovers
    // around 7.
    if (speed <= kTopSpeed && !isBorder)
      speed += kAcceleration * dt;
    else if (speed >= 0)
      speed -= kDeceleration * dt;
    // The turn of a frame is `speed` degrees whatever the frame's length.
    Transform& t = cachedPlacement();
    const float turn = speed * std::numbers::pi_v<float> / 180.0f;
    t.setLocalRotation(Quat::fromAngleZ(t.localRotation().angleZ() + turn));
  }
  if (gameObject().activeInHierarchy())
    if (GameObject* o = textRoulette.get(); o && o->label())
      if (auto* cooldown = time.get()) o->label()->setText(cooldown->TimeLeft());
}

void roulette::payOut() {
  arrow* a = arrowScript.get();
  if (!a) return;  // the spin stays stored for the next visit
  // The prize and the end of the stored spin together: a crash between them
  // neither pays twice nor loses the spin.
  Preferences::Transaction t(scene().prefs());
  const int paid = a->GiveCoins();
  SPlayerPrefs::DeleteKey(stored_keys::spinPending);
  // The panel's figures move only once the prize is stored.
  if (t.commit()) {
    lastPrize = paid;
    ++paidSpins;
  }
}

void roulette::onDeactivate() {
  if (!isRoll) return;
  // Stopped before paying, or the routine would resume later and pay the same spin again.
  stopRoutine(roll_);
  isRoll = false;
  isBorder = false;
  speed = 0;
  payOut();
}

void roulette::onDestroy() {
  // After a deactivation isRoll is already false, so this pays nothing more.
  onDeactivate();
}

void roulette::ShowRoulette() {
  scene().analytics().customEvent("roulette_showed");
}

void roulette::TurnOnAvailable() {
  isAvaliable = true;
  setAlpha(kAvailableAlpha);
}

void roulette::TurnOffAvailable() {
  isAvaliable = false;
  setAlpha(kUnavailableAlpha);
}

void roulette::Roll() {
  if (isRoll || !isAvaliable) return;
  isRoll = true;
  TurnOffAvailable();
  roll_ = startRoutine(StartRoll());
}

Routine roulette::StartRoll() {
  co_await waitSeconds(scene().random().range(2.0f, 4.0f));
  isBorder = true;
  // Slowing takes off about 2 * 2.5 = 5: a 2 s run reaches about 6 and still has 1 left, which the
  // reset below cuts to 0.
  co_await waitSeconds(kSlowingSeconds);
  isRoll = false;
  isBorder = false;
  speed = 0;
  payOut();
}

void roulette::StorePendingSpin() {
  SPlayerPrefs::SetInt(stored_keys::spinPending, 1);
}

bool roulette::HasPendingSpin() {
  return SPlayerPrefs::GetInt(stored_keys::spinPending, 0) > 0;
}

float roulette::angleDegrees() const {
  return transform().localRotation().angleZ() * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace vortiga
