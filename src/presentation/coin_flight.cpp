#include "presentation/coin_flight.h"

#include <algorithm>
#include <string>

#include "economy/coins.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace vortiga {

namespace {
// The centre of a UI element in reference pixels from the screen's bottom-left.
Vec2 centreOf(const GameObject& o, const Screen& screen) {
  const UiRect& r = *o.uiRect();
  const float k = static_cast<float>(screen.height) / 720.0f;
  return {r.anchor.x * static_cast<float>(screen.width) / k + r.offset.x,
          r.anchor.y * 720.0f + r.offset.y};
}
}  // namespace

int CoinFlight::inFlight() const {
  int n = 0;
  for (const Flight& f : flights_) n += f.amount;
  return n;
}

void CoinFlight::showCount(int value) {
  shown = value;
  if (GameObject* o = counter.get(); o && o->label()) o->label()->setText(std::to_string(value));
}

void CoinFlight::cancel() {
  for (std::size_t i = 0; i < flights_.size(); ++i) {
    flights_[i].amount = 0;
    if (GameObject* p = pieces[i].get()) p->setActive(false);
  }
}

void CoinFlight::launch(int amount, double now) {
  grounded_ = false;
  const GameObject* from = source.get();
  const GameObject* to = target.get();
  const Screen& screen = scene().screen();
  const float k = static_cast<float>(screen.height) / 720.0f;
  Vec2 start{200, 360};
  if (from) {
    const Vec2 px = scene().camera().worldToScreen(from->transform().position(), screen);
    start = {px.x / k, px.y / k};
  }
  const Vec2 end = to && to->uiRect() ? centreOf(*to, screen) : Vec2{40, 568};
  const bool still = scene().engine().reducedMotion;
  int order = 0;
  for (std::size_t i = 0; i < flights_.size() && amount > 0; ++i) {
    if (flights_[i].amount > 0) continue;
    Flight& f = flights_[i];
    f.start = now + stagger * static_cast<float>(order++);
    f.from = still ? end : start;
    f.to = end;
    // The last free piece carries whatever is left.
    bool lastFree = true;
    for (std::size_t j = i + 1; j < flights_.size(); ++j)
      lastFree = lastFree && flights_[j].amount > 0;
    f.amount = lastFree ? amount : 1;
    amount -= f.amount;
  }
  // No piece free: the rest lands at once.
  if (amount > 0) showCount(shown + amount);
}

void CoinFlight::onUpdate() {
  const Coins* c = coins.get();
  if (!c) return;
  if (flights_.size() != pieces.size()) flights_.assign(pieces.size(), Flight{});
  const int balance = c->coins.GetValue();
  if (shown < 0) showCount(balance);
  // Most frames: nothing in the air, nothing new to send up.
  if (grounded_ && balance == shown) return;
  const int flying = inFlight();
  grounded_ = flying == 0;
  if (grounded_ && balance == shown) return;
  const double now = scene().time().unscaledTime;
  const int expected = shown + flying;
  if (balance < expected) {
    // Coins went (or the counter fell behind a reload): no flight, the counter shows the truth.
    cancel();
    showCount(balance);
  } else if (balance > expected) {
    launch(balance - expected, now);
  }
  const bool still = scene().engine().reducedMotion;
  for (std::size_t i = 0; i < flights_.size(); ++i) {
    Flight& f = flights_[i];
    GameObject* p = pieces[i].get();
    if (f.amount == 0 || !p) continue;
    const float t = static_cast<float>((now - f.start) / flightSeconds);
    if (t >= 1) {
      showCount(shown + f.amount);
      f.amount = 0;
      p->setActive(false);
      playAudio(landSound.get());
      continue;
    }
    if (t < 0) {
      if (p->activeSelf()) p->setActive(false);
      continue;
    }
    if (!p->activeSelf()) p->setActive(true);
    // Eased in and out, along an arc that rises a little above the straight line.
    const float e = t * t * (3 - 2 * t);
    UiRect& r = *p->uiRect();
    r.anchor = {0, 0};
    r.offset = {f.from.x + (f.to.x - f.from.x) * e,
                f.from.y + (f.to.y - f.from.y) * e + (still ? 0.0f : 80.0f * 4 * e * (1 - e))};
    if (UiImage* img = p->image()) img->color.a = still ? 1 - t : 1;
  }
}

}  // namespace vortiga
