/*
 * Doubles the game's time scale on a button press and shows an effect that onUpdate keeps on the
 * character. It ends in one of two ways: the routine runs out and sets the scale back to 1, or a
 * death event stops the routine through Reset.
 */
#include "skills/evil_skill.h"

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "presentation/audio_manager.h"
#include "presentation/progress_bar.h"

namespace vortiga {

void EvilSkill::onStart() {
  subscribe<&EvilSkill::Reset>(EventManager::DeathEvent);
}

void EvilSkill::onUpdate() {
  if (isActive && speedPosition && speedCharacterPosition)
    speedPosition->setPosition(speedCharacterPosition->position());
}

void EvilSkill::StartSpeed() {
  if (!progress || !progress->isReady) return;
  if (AudioManager* a = audioManager.get()) a->PlaySpeedSound();
  if (GameObject* s = speed.get()) s->setActive(true);
  isActive = true;
  if (speedPosition && speedCharacterPosition)
    speedPosition->setPosition(speedCharacterPosition->position());
  setAnimationFlag(anim.get(), "speedTurn", true);
  scene().time().timeScale = 2.0f;
  progress->Reset();
  progress->isLock = true;
  // An older routine still waiting would set the scale back to 1 in the middle of the new speed.
  stopRoutine(speedRoutine);
  speedRoutine = startRoutine(PauseAfterStartSpeed());
}

Routine EvilSkill::PauseAfterStartSpeed() {
  co_await waitSeconds(10.0f);
  scene().time().timeScale = 1.0f;
  if (progress) progress->isLock = false;
  setAnimationFlag(anim.get(), "speedTurn", false);
  if (GameObject* s = speed.get()) s->setActive(false);
  isActive = false;
}

// Stopping the routine skips its closing steps, so hiding the effect and unlocking the bar are
// done here as well.
void EvilSkill::Reset() {
  if (animationReady(anim.get())) setAnimationFlag(anim.get(), "speedTurn", false);
  if (GameObject* s = speed.get()) s->setActive(false);
  isActive = false;
  if (progress) progress->isLock = false;
  stopRoutine(speedRoutine);
  speedRoutine = {};
}

}  // namespace vortiga
