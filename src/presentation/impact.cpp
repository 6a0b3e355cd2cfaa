/*
 * Watches the cloud's two animation flags on each update and turns their changes into swapped face
 * art and two timed effects. onStart stores the calm art that showFaces later extends or puts
 * back. The first dying frame stamps deathAt, and later updates take the burst and the flash down
 * by their age on the unscaled clock.
 */
#include "presentation/impact.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace vortiga {

namespace {
void show(GameObject* o, bool on, const char* flag) {
  // Acts on a change only, so onUpdate may call it on each frame without setting the flag again.
  if (!o || o->activeSelf() == on) return;
  o->setActive(on);
  setAnimationFlag(o, flag, on);
}
}  // namespace

void Impact::onStart() {
  calmArt_.clear();
  for (const ObjectRef& f : faces) {
    const GameObject* o = f.get();
    // A face without a sprite still gets an empty entry, so the indexes match those of faces;
    // showFaces skips it.
    calmArt_.push_back(o && o->sprite() ? o->sprite()->art : std::string());
  }
  show(burst.get(), false, "burst");
  show(flash.get(), false, "flash");
}

void Impact::showFaces(bool hurtFaces) {
  for (std::size_t i = 0; i < faces.size() && i < calmArt_.size(); ++i) {
    GameObject* o = faces[i].get();
    if (!o || !o->sprite() || calmArt_[i].empty()) continue;
    o->sprite()->art = hurtFaces ? calmArt_[i] + "_hurt" : calmArt_[i];
  }
}

void Impact::onUpdate() {
  const GameObject* c = cloud.get();
  const Animator* a = c ? c->animator() : nullptr;
  const bool dying = isDie_.read(a);
  const bool nowHurt = dying || isHit_.read(a);
  if (nowHurt != hurt) {
    hurt = nowHurt;
    showFaces(hurt);
  }
  if (!dying) {
    deathAt = -1;
    // Once the burst and the flash are down, they stay so till the next death.
    if (down_) return;
  }
  const double now = scene().time().unscaledTime;
  if (dying && deathAt < 0) {
    deathAt = now;
    down_ = false;
    if (GameObject* b = burst.get(); b && c) {
      b->transform().setPosition(c->transform().position());
      show(b, true, "burst");
    }
    show(flash.get(), !scene().engine().reducedMotion, "flash");
    playAudio(burstSound.get());
  }
  // With no death running the age is huge, so a cloud that stops dying after 0.2 s loses both
  // effects at once, whatever their lengths.
  const double since = deathAt < 0 ? 1e9 : now - deathAt;
  if (since >= burstSeconds) show(burst.get(), false, "burst");
  if (since >= flashSeconds) show(flash.get(), false, "flash");
  down_ = since >= burstSeconds && since >= flashSeconds;
}

}  // namespace vortiga
