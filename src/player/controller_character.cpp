/*
 * Runs the player's cloud from input to death. Each update either keeps the ice on a frozen cloud
 * or turns touches and tilt into a clamped vertical step written through place(). Contacts change
 * hp, state and flags, and timed routines later clear the flags. Again() stops the routines and
 * resets the flags together, so neither outlives the other; deathStarted lets a life end once,
 * whether a contact or DeathEvent comes first.
 */
#include "player/controller_character.h"

#include <cmath>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"
#include "presentation/audio_manager.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/progress_bar.h"

namespace vortiga {

void ControllerCharacter::onStart() {
  subscribe<&ControllerCharacter::Again>(EventManager::AgainEvent);
  subscribe<&ControllerCharacter::Again>(EventManager::KeyEvent);
  subscribe<&ControllerCharacter::ImmunityFastStart>(EventManager::FastStartEvent);
  subscribe<&ControllerCharacter::DeathRaised>(EventManager::DeathEvent);
  anim = gameObject().animator();
  // 13 % from the left at half height, one unit in front of the camera.
  const Vec3 p = scene().camera().viewportToWorld({0.13f, 0.5f, 1.0f}, scene().screen());
  cachedPosition().setPosition(p);
  // Read back after the placement, because place() reuses this x for every later step.
  positionX = cachedPosition().position().x;
  controllerType = scene().prefs().getInt(stored_keys::settingsId) == 0
                       ? ControllerType::Swipe
                       : ControllerType::Accelometer;
}

void ControllerCharacter::onUpdate() {
  if (state == State::Frozen) {
    // A frozen cloud skips Control(), so neither steering nor boss taps work until the state is
    // Idle again.
    if (icePosition) icePosition->setPosition(cachedPosition().position());
    return;
  }
  Control();
}

void ControllerCharacter::Control() {
  // MoveToY sets this flag, so clearing it here gives each frame one steering touch; a second
  // moving finger finds it true.
  isControl = false;
  const Input& input = scene().input();
  const int count = input.touchCount();
  auto examine = [&](int i) {
    const Touch& t = input.getTouch(i);
    pos = scene().camera().screenToWorld({t.position.x, t.position.y, 0}, scene().screen());
    // bossTap() reads pos, so the touch point has to be converted first.
    if (t.phase == TouchPhase::Ended) bossTap();
    return t.phase;
  };
  if (controllerType == ControllerType::Accelometer) {
    if (count > 0) {
      if (EventManager::isFirstRun) EventManager::TutorialEnded();
      for (int i = 0; i < input.touchCount(); ++i) examine(i);
    }
    // Tilt steers every frame, with or without touches; in this mode touches only end the tutorial
    // and tap the boss.
    MoveToYAdd(input.acceleration.x * -3.0f);
    return;
  }
  if (count == 0) return;
  if (EventManager::isFirstRun) EventManager::TutorialEnded();
  for (int i = 0; i < input.touchCount(); ++i) {
    const TouchPhase phase = examine(i);
    // Only the first moving or held touch of the frame steers.
    if ((phase == TouchPhase::Moved || phase == TouchPhase::Stationary) && !isControl)
      MoveToY(pos.y);
  }
}

void ControllerCharacter::bossTap() {
  ObjectId hit;
  if (!scene().physics().queryPoint({pos.x, pos.y}, hit)) return;
  GameObject* o = scene().resolve(hit);
  if (o && o->name() == "Boss" && sliderboss) sliderboss->Take();
}

void ControllerCharacter::place(float y) {
  cachedPosition().setPosition({positionX, y, 0});
}

void ControllerCharacter::MoveToY(float toY) {
  isControl = true;
  const float dt = scene().time().deltaTime;
  const float current = cachedPosition().position().y;
  // Covers a share of the remaining gap: with speedTouch 2 and a frame of 1/60 s the share is 0.1,
  // so a cloud at 0 steered to 2 moves to 0.2.
  const float y = lerp(current, toY, dt * speedTouch * 3.0f);
  // A step that is not a number (an infinite touch point at a standstill) leaves the cloud be.
  place(clampHeld(std::isnan(y) ? current : y, -3.3f, 3.1f));
}

void ControllerCharacter::MoveToYAdd(float add) {
  const float dt = scene().time().deltaTime;
  const float current = cachedPosition().position().y;
  // The target moves along with the cloud, so add acts as a speed: an add of -1.5 at 1/60 s and
  // speedTouch 2 gives a step of -0.25.
  const float y = lerp(current, current + add, dt * speedTouch * 5.0f);
  place(clampHeld(std::isnan(y) ? current : y, -3.0f, 2.8f));
}

void ControllerCharacter::Accelometer() {
  MoveToYAdd(scene().input().acceleration.x * -3.0f);
}

void ControllerCharacter::playSound(ObjectRef AudioManager::*player) {
  if (AudioManager* a = audioManager.get()) playAudio((a->*player).get());
}

void ControllerCharacter::onContact(GameObject& other) {
  // Tested before the tag, so an immune cloud also passes by Friend and Snow objects without
  // effect.
  if (isImmunity || isImmunityCool) return;
  const std::string& tag = other.tag();
  if (tag == "Rain") {
    // From hp 1, two Rain contacts leave 0.5 and then 0; the third finds 0 and starts the death.
    if (hp != 0) {
      playSound(&AudioManager::hitSound);
      hp -= 0.5f;
      if (anim) anim->setBool("isHit", true);
      startRoutine(PauseAfterHit());
    } else {
      startDeath();
    }
  } else if (tag == "Toxic" || tag == "Lighting") {
    startDeath();
  } else if (tag == "Friend") {
    EventManager::TakeCloud();
    scene().recycle(other);
  } else if (tag == "Snow") {
    playSound(&AudioManager::hitSound);
    state = State::Frozen;
    if (GameObject* i = ice.get()) i->setActive(true);
    setAnimationFlag(iceAnim.get(), "turn", true);
    startRoutine(PauseAfterFreeze());
  }
}

void ControllerCharacter::Again() {
  state = State::Idle;
  hp = 1;
  if (animationReady(&gameObject())) {
    anim->setBool("isDie", false);
    anim->setBool("isHit", false);
  }
  if (animationReady(iceAnim.get())) setAnimationFlag(iceAnim.get(), "turn", false);
  if (GameObject* i = ice.get()) i->setActive(false);
  // A pending death, hit, freeze or immunity routine included. Their flags go
  // with them: an immunity whose routine is stopped would never end.
  stopAllRoutines();
  // The handle is emptied because its routine has just been stopped.
  deathRoutine = {};
  isImmunity = false;
  isImmunityCool = false;
  deathStarted = false;
}

void ControllerCharacter::startDeath() {
  // A second lethal contact before DeathEvent (or after it, while halted) is no second death.
  if (deathStarted) return;
  deathStarted = true;
  deathRoutine = startRoutine(Death());
}

// Also runs when Death() itself raised the event; the handle is empty by then, so no routine is
// left to cancel.
void ControllerCharacter::DeathRaised() {
  deathStarted = true;
  stopRoutine(deathRoutine);
  deathRoutine = {};
}

void ControllerCharacter::ImmunityFastStart() {
  isImmunity = true;
  if (gameObject().activeInHierarchy()) startRoutine(PauseAfterFastStart());
}

void ControllerCharacter::ImmunityCoolStart() {
  if (!progress || !progress->isReady) return;
  isImmunityCool = true;
  if (gameObject().activeInHierarchy()) startRoutine(PauseAfterImmunityCoolStart());
}

Routine ControllerCharacter::Death() {
  playSound(&AudioManager::deathSound);
  if (anim) anim->setBool("isDie", true);
  co_await waitSeconds(0.25f);
  // Emptied before the event is raised: DeathRaised() stops whatever this handle holds, which
  // would otherwise be this routine while it is still running.
  deathRoutine = {};
  EventManager::Death();
}

Routine ControllerCharacter::PauseAfterHit() {
  co_await waitSeconds(1.0f);
  if (anim) anim->setBool("isHit", false);
}

// The cloud stays frozen for 3.5 s in all: the "turn" flag drops after 2.5 s, and the ice remains
// for another second before control returns.
Routine ControllerCharacter::PauseAfterFreeze() {
  co_await waitSeconds(2.5f);
  setAnimationFlag(iceAnim.get(), "turn", false);
  playSound(&AudioManager::shieldsound);
  co_await waitSeconds(1.0f);
  if (GameObject* i = ice.get()) i->setActive(false);
  state = State::Idle;
}

Routine ControllerCharacter::PauseAfterFastStart() {
  co_await waitSeconds(33.0f);
  isImmunity = false;
}

Routine ControllerCharacter::PauseAfterImmunityCoolStart() {
  co_await waitSeconds(5.0f);
  isImmunityCool = false;
}

}  // namespace vortiga
