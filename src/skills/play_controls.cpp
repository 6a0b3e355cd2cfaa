/*
 * Turns control presses into skill calls: each handler asks allows() and forwards to the object it
 * refers to, doing nothing where that reference is empty.
 */
#include "skills/play_controls.h"

#include "core/debug.h"
#include "player/controller_character.h"
#include "skills/beard_skill.h"
#include "skills/cool_skill.h"
#include "skills/evil_skill.h"
#include "skills/skill_fast_start.h"
#include "skills/usual_skill.h"

namespace vortiga {

// A reference that is not set does not block. The button and the panel count only when their
// parents are active too, so one inside a hidden parent does not hold the controls.
bool PlayControls::allows() const {
  if (const ControllerCharacter* c = controller.get(); c && c->deathStarted) return false;
  if (const GameObject* b = deathButton.get(); b && b->activeInHierarchy()) return false;
  if (const GameObject* p = pausePanel.get(); p && p->activeInHierarchy()) return false;
  return true;
}

void PlayControls::ShotControl() {
  if (UsualSkill* s = usualSkill.get(); s && allows()) s->StartUsualSkill();
}

void PlayControls::ShieldControl() {
  if (!allows()) return;
  // Must come before StartImmunity, which resets the bar that this call tests.
  if (ControllerCharacter* c = controller.get()) c->ImmunityCoolStart();
  if (CoolSkill* s = coolSkill.get()) s->StartImmunity();
}

void PlayControls::SpeedControl() {
  if (EvilSkill* s = evilSkill.get(); s && allows()) s->StartSpeed();
}

void PlayControls::AlliesControl() {
  if (BeardSkill* s = beardSkill.get(); s && allows()) s->StartBeardSkill();
}

void PlayControls::FastStartControl() {
  if (skillFastStart* f = fastStart.get(); f && allows()) f->FastStart();
}

void PlayControls::DieControl() {
  if (debug* d = diagnostic.get(); d && allows()) d->Death();
}

}  // namespace vortiga
