/*
 * Turns the wheel's resting position into coins. Contacts record a segment name, GiveCoins reads
 * that name as a number or falls back to the wheel's angle, and the sum goes through the coin
 * limit before it is stored and shown.
 */
#include "economy/arrow.h"

#include <charconv>
#include <cmath>

#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"

namespace vortiga {

void arrow::show() {
  if (GameObject* o = text.get())
    if (o->label()) o->label()->setText(coins.ToString());
}

void arrow::onActivate() {
  coins = SafeInt(SPlayerPrefs::GetInt(stored_keys::coins, 0));
  show();
}

void arrow::onContact(GameObject& other) {
  nameObject = other.name();
}

std::optional<int> arrow::prizeOf(std::string_view name) {
  int v = 0;
  // Requiring a leading digit turns away an empty name and signs, so "-5" is no prize.
  if (name.empty() || name.front() < '0' || name.front() > '9') return std::nullopt;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
  // The whole name must be used up: "250" gives 250, while "50x" or a number too big for int gives
  // nothing.
  if (ec != std::errc() || end != name.data() + name.size() || v < 0) return std::nullopt;
  return v;
}

const GameObject* arrow::segmentByAngle() const {
  const GameObject* w = wheel.get();
  if (!w) return nullptr;
  const Vec3 centre = w->transform().position();
  const Vec3 pointer = transform().position() - centre;
  const float pointerAngle = std::atan2(pointer.y, pointer.x);
  const GameObject* best = nullptr;
  // Larger than any possible gap, which is at most pi, so the first segment with a collider always
  // replaces it.
  float bestGap = 10;
  for (const GameObject* s : w->transform().children()) {
    if (!s->collider()) continue;
    const Vec3 d = s->transform().position() - centre;
    // The remainder takes the short way round the circle: angles 3.1 and -3.1 differ by 6.2, yet
    // the gap comes out near 0.08.
    float gap = std::fabs(std::remainder(std::atan2(d.y, d.x) - pointerAngle, 6.2831853f));
    if (gap < bestGap) {
      bestGap = gap;
      best = s;
    }
  }
  return best;
}

std::optional<int> arrow::prize() const {
  if (nameObject)
    if (auto p = prizeOf(*nameObject)) return p;
  if (const GameObject* s = segmentByAngle()) return prizeOf(s->name());
  return std::nullopt;
}

int arrow::GiveCoins() {
  // The prize goes onto the balance as stored now, whatever was loaded before.
  coins = SafeInt(SPlayerPrefs::GetInt(stored_keys::coins, 0));
  const auto p = prize();
  if (!p) {
    show();
    return 0;
  }
  const bool added = AddCoin(*p);
  SPlayerPrefs::SetInt(stored_keys::coins, coins.GetValue());
  show();  // the balance as stored, also when the prize was refused
  return added ? *p : 0;
}

bool arrow::AddCoin(int count) {
  // With 999,999,950 coins, a prize of 100 is refused and the balance stays as it was.
  const auto sum = coin_limit::add(coins.GetValue(), count);
  if (!sum) return false;
  coins = SafeInt(*sum);
  show();
  return true;
}

void arrow::fields(FieldSink& sink) const {
  sink.field("text", text.get());
  sink.field("wheel", wheel.get());
  sink.field("nameObject", nameObject ? std::string_view(*nameObject) : std::string_view());
  sink.field("coins", coins.GetValue());
}

}  // namespace vortiga
