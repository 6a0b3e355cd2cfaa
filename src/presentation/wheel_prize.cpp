/*
 * Animates a paid prize from its place over the wheel into the balance label. onUpdate notices a
 * payment when the wheel's count of paid spins changes, stamps the time, and from then on derives
 * position, size and alpha from the elapsed seconds. finish puts both labels back at rest; it runs
 * on activation, on deactivation and once the celebration is over.
 */
#include "presentation/wheel_prize.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/roulette.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace vortiga {

namespace {
// Fast at first, then slowing: 0.5 gives 0.75. Without the clamp the curve would fall back to 0 at
// t = 2.
float easeOut(double t) {
  const double k = std::clamp(t, 0.0, 1.0);
  return static_cast<float>(1 - (1 - k) * (1 - k));
}
}  // namespace

void WheelPrize::onActivate() {
  // Takes the current count as already seen, so spins paid before activation are not celebrated.
  if (const roulette* w = wheel.get()) seenSpins_ = w->paidSpins;
  if (GameObject* b = balance.get(); b && b->uiRect() && b->label()) {
    // To where its digits begin, for a balance set from the left.
    to_ = b->uiRect()->offset;
    // For a balance 200 wide this moves the target 60 to the left.
    if (b->label()->align == TextAlign::Left) to_.x -= b->uiRect()->size.x / 2 - 40;
    balanceSize_ = b->label()->fontSize;
  }
  finish();
}

void WheelPrize::onDeactivate() {
  finish();
}

void WheelPrize::finish() {
  since_ = -1;
  if (GameObject* p = prize.get(); p && p->label()) {
    p->label()->color.a = 0;
    if (p->image()) p->image()->color.a = 0;
    if (p->uiRect()) {
      // The full size is taken once, before onUpdate begins to scale the plate; taken later it
      // could be a shrunken one.
      if (size_.x <= 0) size_ = p->uiRect()->size;
      p->uiRect()->offset = from;
      p->uiRect()->size = size_;
    }
  }
  if (GameObject* b = balance.get(); b && b->label() && balanceSize_ > 0)
    b->label()->fontSize = balanceSize_;
}

void WheelPrize::onUpdate() {
  const roulette* w = wheel.get();
  GameObject* p = prize.get();
  if (!w || !p || !p->label() || !p->uiRect()) return;
  if (w->paidSpins != seenSpins_) {
    seenSpins_ = w->paidSpins;
    if (w->lastPrize > 0) {
      shownPrize = w->lastPrize;
      p->label()->setText("+" + std::to_string(shownPrize));
      since_ = scene().time().unscaledTime;
      landed_ = false;
    }
  }
  if (since_ < 0) return;
  const double t = scene().time().unscaledTime - since_;
  TextLabel& l = *p->label();
  UiRect& r = *p->uiRect();
  // The flight starts at 1.2 s and ends at 1.8 s; the swell follows until 2.1 s.
  const double flyAt = kGrowSeconds + kHoldSeconds, end = flyAt + kFlySeconds;
  if (scene().engine().reducedMotion) {
    // Still, in its place: a fade in and a fade out.
    r.offset = from;
    l.fontSize = kLargeSize;
    l.color.a = static_cast<float>(
        std::clamp(std::min(t / kGrowSeconds, (end - t) / kFlySeconds), 0.0, 1.0));
  } else if (t < flyAt) {
    r.offset = from;
    l.fontSize = kLargeSize * (0.4f + 0.6f * easeOut(t / kGrowSeconds));
    l.color.a = 1;
  } else if (t < end) {
    const float k = easeOut((t - flyAt) / kFlySeconds);
    r.offset = {from.x + (to_.x - from.x) * k, from.y + (to_.y - from.y) * k};
    l.fontSize = kLargeSize + (kBalanceSize - kLargeSize) * k;
    l.color.a = 1 - 0.5f * k;
  } else {
    l.color.a = 0;
    r.offset = from;
  }
  // The plate follows the digits: as large, as clear.
  if (p->image()) p->image()->color.a = l.color.a;
  if (size_.x > 0) {
    const float k = l.fontSize / kLargeSize;
    r.size = {size_.x * k, size_.y * k};
  }
  // A flag keeps this to one sound per prize, since many frames can pass after the landing; it
  // plays with reduced motion too.
  if (!landed_ && t >= end) {
    landed_ = true;
    playAudio(landSound.get());
  }
  // The balance swells once as the prize lands in it.
  if (GameObject* b = balance.get(); b && b->label() && balanceSize_ > 0) {
    const double pop = t - end;
    const bool popping = !scene().engine().reducedMotion && pop >= 0 && pop < kPopSeconds;
    b->label()->fontSize =
        popping ? balanceSize_ *
                      (1 + 0.3f * static_cast<float>(std::sin(pop / kPopSeconds * 3.14159265)))
                : balanceSize_;
  }
  if (t >= end + kPopSeconds) finish();
}

}  // namespace vortiga
