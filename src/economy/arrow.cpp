#include "economy/arrow.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "economy/wheel_wedges.h"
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

std::optional<int> arrow::wedgeUnder() const {
  const GameObject* w = wheel.get();
  if (!w) return std::nullopt;
  constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
  const Vec3 pointer = transform().position() - w->transform().position();
  return wheel_wedges::under(std::atan2(pointer.y, pointer.x) * kDegrees,
                             w->transform().rotation().angleZ() * kDegrees);
}

int arrow::GiveCoins() {
  // The prize goes onto the balance as stored now, whatever was loaded before.
  coins = SafeInt(SPlayerPrefs::GetInt(stored_keys::coins, 0));
  // The wheel's angle decides, whatever contact came last: a stop in a
  // wedge's edge, or one the last frame's contact has not reported yet, pays
  // the wedge drawn under the pointer.
  if (const auto w = wedgeUnder()) nameObject = std::to_string(wheel_wedges::kPrizes[*w]);
  const auto p = nameObject ? prizeOf(*nameObject) : std::nullopt;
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

}  // namespace vortiga
