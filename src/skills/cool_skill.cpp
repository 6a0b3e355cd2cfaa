/*
 * Raises a shield on a button press, keeps it on the carrying object while `isActive` holds, and
 * lets a routine undo the press in stages. A death event takes it down at once through Reset.
 */
#include "skills/cool_skill.h"

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "presentation/audio_manager.h"
#include "presentation/progress_bar.h"

namespace vortiga {

void CoolSkill::onStart() {
  subscribe<&CoolSkill::Reset>(EventManager::DeathEvent);
}

void CoolSkill::onUpdate() {
  if (isActive && shieldPosition) shieldPosition->setPosition(transform().position());
}

void CoolSkill::StartImmunity() {
  // An unready bar refuses the press before any sound or effect starts.
  if (!progress || !progress->isReady) return;
  if (AudioManager* a = audioManager.get()) a->PlayShieldSound();
  if (GameObject* s = shield.get()) s->setActive(true);
  isActive = true;
  // Placed at once, so the shield never shows a frame where it last stood.
  if (shieldPosition) shieldPosition->setPosition(transform().position());
  setAnimationFlag(anim.get(), "shieldTurn", true);
  progress->Reset();
  progress->isLock = true;
  startRoutine(PauseAfterImmunity());
}

Routine CoolSkill::PauseAfterImmunity() {
  co_await waitSeconds(1.0f);
  if (progress) progress->Reset();
  co_await waitSeconds(4.0f);
  if (progress) progress->isLock = false;
  // Reached 1 + 4 = 5 s after the press. `isActive` stays true, so the shield still follows for
  // 1.5 s more and is hidden at 6.5 s.
  setAnimationFlag(anim.get(), "shieldTurn", false);
  if (AudioManager* a = audioManager.get()) a->PlayHitSound();
  co_await waitSeconds(1.5f);
  if (GameObject* s = shield.get()) s->setActive(false);
  isActive = false;
}

void CoolSkill::Reset() {
  if (animationReady(anim.get())) setAnimationFlag(anim.get(), "shieldTurn", false);
  if (GameObject* s = shield.get()) s->setActive(false);
  isActive = false;
  if (progress) progress->isLock = false;
}

}  // namespace vortiga
