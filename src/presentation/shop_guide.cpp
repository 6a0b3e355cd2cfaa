/*
 * Marks the shop's cards as owned or chosen and answers a press the coins cannot pay. Show turns
 * the stored flag strings into price visibility and status text on each card. Press records the
 * refused card's pieces with their offsets and stamps a start time; onUpdate then derives the
 * shake and the message from that time until it runs out. While since_ is negative nothing plays.
 */
#include "presentation/shop_guide.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "economy/coin_limit.h"
#include "persistence/flag_strings.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "presentation/localized_format.h"

namespace vortiga {

namespace {
using catalogue::Kind;

void setAlpha(const ObjectRef& ref, float a) {
  GameObject* o = ref.get();
  if (!o) return;
  if (o->image()) o->image()->color.a = a;
  if (o->label()) o->label()->color.a = a;
}
}  // namespace

bool ShopGuide::owned(const Card& c) const {
  if (c.kind == Kind::Character)
    return flag_strings::owned(flag_strings::read(kCharacterFlags), c.number);
  if (c.kind == Kind::Hat) return flag_strings::owned(flag_strings::read(kHatFlags), c.number);
  return false;
}

void ShopGuide::onActivate() {
  Show();
  since_ = -1;
  refused = -1;
  setAlpha(message, 0);
}

void ShopGuide::Show() {
  const std::string hats = flag_strings::read(kHatFlags),
                    characters = flag_strings::read(kCharacterFlags);
  const auto hat = flag_strings::chosen(kHatFlags, hats);
  const auto character = flag_strings::chosen(kCharacterFlags, characters);
  for (const Card& c : cards) {
    const bool own = c.kind == Kind::Character ? flag_strings::owned(characters, c.number)
                     : c.kind == Kind::Hat     ? flag_strings::owned(hats, c.number)
                                               : false;
    // A chosen number counts only when the item is also owned; cards of other kinds are never
    // owned here, so they keep their price and an empty status.
    const bool chosen =
        own && (c.kind == Kind::Character ? character == c.number : hat == c.number);
    setAlpha(c.priceText, own ? 0.0f : 1.0f);
    setAlpha(c.priceCoin, own ? 0.0f : 1.0f);
    if (GameObject* s = c.status.get())
      if (auto* f = s->getBehaviour<LocalizedFormat>())
        f->set(own ? (chosen ? "Chosen" : "Owned") : "", "");
  }
}

void ShopGuide::Press(int index) {
  if (index < 0 || index >= static_cast<int>(cards.size())) return;
  const Card& c = cards[static_cast<std::size_t>(index)];
  if (owned(c)) return;
  if (coin_limit::remove(SPlayerPrefs::GetInt(stored_keys::coins), c.price)) return;
  // Refused: the card answers.
  place(0);
  // Offsets are recorded afresh on each refusal, so the earlier pieces must first be back at rest.
  // Otherwise a piece pressed in mid-shake, 5 off its place, would take that displaced position as
  // its resting one.
  shaken_.clear();
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    if (o.uiRect()) shaken_.emplace_back(ObjectRef(o), o.uiRect()->offset.x);
    for (GameObject* child : o.transform().children()) collect(*child);
  };
  if (GameObject* o = c.card.get()) collect(*o);
  refused = index;
  since_ = scene().time().unscaledTime;
  playAudio(refusedSound.get());
}

void ShopGuide::place(float dx) {
  for (auto& [ref, x] : shaken_)
    if (GameObject* o = ref.get(); o && o->uiRect()) o->uiRect()->offset.x = x + dx;
}

void ShopGuide::onUpdate() {
  if (since_ < 0) return;
  const double t = scene().time().unscaledTime - since_;
  const bool still = scene().engine().reducedMotion;
  if (t >= kMessageSeconds) {
    place(0);
    shaken_.clear();
    setAlpha(message, 0);
    since_ = -1;
    refused = -1;
    return;
  }
  // A shake that dies away, or none; the words fade in and out.
  const double k = std::max(0.0, 1 - t / kShakeSeconds);
  // The swing shrinks evenly to nothing: at 0.225 s k is 0.5, so a piece moves at most 4.5 to
  // either side.
  place(still || k <= 0 ? 0.0f : static_cast<float>(kShakePixels * k * std::sin(t * 2 * 3.14159265 * 9)));
  const double fadeIn = still ? 0.2 : 0.0, fadeOut = 0.4;
  // The smallest of the three wins; at 1.4 s the fade out gives (1.6 - 1.4) / 0.4 = 0.5. Without
  // reduced motion the words start at full strength.
  const double a = std::min({1.0, fadeIn > 0 ? t / fadeIn : 1.0, (kMessageSeconds - t) / fadeOut});
  setAlpha(message, static_cast<float>(std::clamp(a, 0.0, 1.0)));
}

void ShopGuide::onDeactivate() {
  place(0);
  shaken_.clear();
  since_ = -1;
  refused = -1;
}

}  // namespace vortiga
