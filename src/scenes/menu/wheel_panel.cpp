// The prize wheel panel: the turning wheel with its named segments, the
// pointer, the spin control, the advertisement that earns a spin, the
// countdown of the cooldown and the coin balance. The rewarded advertisement
// belongs to the menu itself, so it loads while the panel is still closed.
#include <cmath>
#include <numbers>

#include "ads/admob.h"
#include "economy/arrow.h"
#include "economy/roulette.h"
#include "economy/time.h"
#include "economy/wheel_wedges.h"
#include "presentation/wheel_prize.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/presentation.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {
constexpr Vec3 kWheelCentre{-2.6f, -0.5f, 0};
constexpr float kWheelRadius = 2.6f;
constexpr float kSegmentRing = 1.9f;  // where the segments' colliders pass under the pointer
}  // namespace

namespace {
// The wheel: a picture in the world that turns, its segments as children.
// World pieces of a panel are drawn with the panel's window.
GameObject& buildWheel(Scene& s, const ui::Panel& p) {
  GameObject& wheel = p.adopt(s.createObject("Roulette"));
  wheel.transform().setLocalPosition(kWheelCentre);
  Sprite face;
  face.art = "wheel";
  face.size = {2 * kWheelRadius, 2 * kWheelRadius};
  wheel.addSprite(face);
  // Each wedge of the table (the face's art draws the same wedges) gets its
  // segment, named and labelled by its prize.
  for (int i = 0; i < wheel_wedges::kCount; ++i) {
    // centreDegrees(i) in radians
    const float a =
        std::numbers::pi_v<float> / 2 - i * 2 * std::numbers::pi_v<float> / wheel_wedges::kCount;
    const std::string prize = std::to_string(wheel_wedges::kPrizes[i]);
    GameObject& seg = s.createObject(prize, &wheel);
    seg.transform().setLocalPosition({kSegmentRing * std::cos(a), kSegmentRing * std::sin(a), 0});
    Collider c;
    c.shape = ShapeKind::Circle;
    c.radius = 0.45f;
    seg.addCollider(c);
    TextLabel l;
    l.text = prize;
    l.fontSize = 26;
    l.color = {0.1f, 0.15f, 0.3f, 1};
    seg.addLabel(l);
  }
  return wheel;
}

// The pointer, fixed above the wheel, its tip over the segments' ring.
arrow& buildPointer(Scene& s, const ui::Panel& p, GameObject& wheel) {
  GameObject& pointer = p.adopt(s.createObject("Arrow"));
  pointer.transform().setLocalPosition(kWheelCentre + Vec3{0, kWheelRadius + 0.15f, 0});
  Sprite tip;
  tip.art = "pointer";
  tip.size = {0.6f, 0.75f};
  tip.order = 1;
  pointer.addSprite(tip);
  Collider pc;
  pc.shape = ShapeKind::Circle;
  pc.radius = 0.1f;
  pc.offset = {0, kSegmentRing - kWheelRadius - 0.15f};
  pointer.addCollider(pc);
  auto& arrowScript = pointer.addBehaviour<arrow>();
  arrowScript.wheel = wheel;
  return arrowScript;
}

// Right of the wheel: the balance, the countdown and the two controls.
struct WheelColumn {
  GameObject& balance;
  GameObject& countdown;
  GameObject& spin;
  GameObject& watch;
  GameObject& watchState;  // why the advertisement control does nothing now, if it does nothing
};

WheelColumn buildColumn(Scene& s, const ui::Panel& p) {
  constexpr float kSide = 300;
  p.adopt(ui::image(s, "WheelCoin",
                    ui::rect(0.5f, 0.5f, kSide - 70, 150, 44, 44, ui::kPanelContent), "coin"));
  GameObject& balance = p.adopt(
      ui::label(s, "WheelCoins", ui::rect(0.5f, 0.5f, kSide + 40, 150, 180, 50, ui::kPanelContent),
                "0", 36, {1, 0.88f, 0.35f, 1}));
  balance.label()->align = TextAlign::Left;
  GameObject& countdown = p.adopt(ui::label(
      s, "WheelCountdown", ui::rect(0.5f, 0.5f, kSide, 70, 300, 44, ui::kPanelContent), "", 32));
  GameObject& spin = p.adopt(
      ui::button(s, "Spin", ui::rect(0.5f, 0.5f, kSide, -30, 260, 80, ui::kPanelControl), "Spin"));
  ui::localized(spin, "Spin");
  GameObject& watch = p.adopt(ui::button(
      s, "WatchAd", ui::rect(0.5f, 0.5f, kSide, -140, 380, 80, ui::kPanelControl), "Watch an ad"));
  ui::localized(watch, "WatchAd");
  GameObject& watchState = p.adopt(ui::label(
      s, "WatchAdState", ui::rect(0.5f, 0.5f, kSide, -205, 380, 36, ui::kPanelContent), "", 26));
  ui::localized(watchState, "");
  return {balance, countdown, spin, watch, watchState};
}

// The prize paid, large over the wheel, then flying to the balance.
void buildPrize(Scene& s, const ui::Panel& p, roulette& wheelScript, GameObject& balance) {
  auto& celebration = p.root.addBehaviour<WheelPrize>();
  celebration.wheel = wheelScript;
  celebration.balance = balance;
  celebration.from = {kWheelCentre.x * 72, kWheelCentre.y * 72};  // 72 reference pixels a unit
  // On a plate of its own, so it reads over the wheel's colours.
  GameObject& prize = p.adopt(ui::image(
      s, "WheelPrize",
      ui::rect(0.5f, 0.5f, celebration.from.x, celebration.from.y, 320, 140, ui::kPanelControl + 1),
      "prize_plate", {1, 1, 1, 0}));
  TextLabel digits;
  digits.fontSize = WheelPrize::kLargeSize;
  digits.color = {1, 0.88f, 0.35f, 0};
  prize.addLabel(std::move(digits));
  celebration.prize = prize;
  celebration.landSound = audioPlayer(s, p.root, "WheelPrizeSound", "coin");
}
}  // namespace

void buildWheelPanel(Menu& menu) {
  Scene& s = menu.scene;
  const ui::Panel p = ui::panel(s, "Wheel", "Wheel");
  GameObject& wheel = buildWheel(s, p);
  arrow& arrowScript = buildPointer(s, p, wheel);
  auto& cooldown = p.adopt(s.createObject("WheelTime")).addBehaviour<time>();
  const WheelColumn column = buildColumn(s, p);
  arrowScript.text = column.balance;

  auto& wheelScript = wheel.addBehaviour<roulette>();
  wheelScript.arrowScript = arrowScript;
  wheelScript.colorButton = column.spin;
  wheelScript.textRoulette = column.countdown;
  wheelScript.time = cooldown;

  auto& rewarded = s.createObject("Rewarded").addBehaviour<AdmobRewarded>();
  rewarded.rouletteScript = wheelScript;
  rewarded.timeScript = cooldown;
  rewarded.adControl = column.watch;
  rewarded.adState = column.watchState;

  buildPrize(s, p, wheelScript, column.balance);

  GameObject& open = ui::openControl(s, "Wheel", ui::menuSlot(2), "Wheel", p);
  ui::bind(open, ui::call<&roulette::ShowRoulette>(wheelScript));
  ui::bind(column.spin, ui::call<&roulette::Roll>(wheelScript));
  ui::bind(column.watch, ui::call<&AdmobRewarded::ShowRewardedAd>(rewarded));
}

}  // namespace vortiga
