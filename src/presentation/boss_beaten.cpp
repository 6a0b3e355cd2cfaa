#include "presentation/boss_beaten.h"

#include "platform/engine/scene.h"

namespace vortiga {

namespace {
void show(GameObject* o, bool on, const char* flag = nullptr) {
  if (!o || o->activeSelf() == on) return;
  o->setActive(on);
  if (flag) setAnimationFlag(o, flag, on);
}
}  // namespace

void BossBeaten::onUpdate() {
  GameObject* b = body.get();
  const bool there = b && b->activeInHierarchy();
  const bool on = there && active_.read(b->animator());
  if (wasOn_ && !on && there) {
    ++beaten;
    beatenAt_ = scene().time().unscaledTime;
    down_ = false;
    if (GameObject* p = burst.get()) {
      p->transform().setPosition(b->transform().position());
      show(p, true, "burst");
    }
    show(banner.get(), true);
    playAudio(sound.get());
  }
  wasOn_ = on;
  // Once the burst and the banner are down, they stay so till the next boss is
  // beaten; with no boss there, nothing changes till its body comes.
  if (down_) {
    if (!there && b) restUntilActivityOf(*b);
    return;
  }
  const double since = beatenAt_ < 0 ? 1e9 : scene().time().unscaledTime - beatenAt_;
  if (since >= burstSeconds) show(burst.get(), false, "burst");
  // A new run takes the banner away with the boss.
  if (since >= bannerSeconds || !there) show(banner.get(), false);
  down_ = since >= burstSeconds && since >= bannerSeconds;
}

}  // namespace vortiga
