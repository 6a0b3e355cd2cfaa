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
#include "scenes/menu/menu.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {
// Prizes clockwise from the top; each segment is named by its prize.
constexpr int kPrizes[] = {25, 50, 100, 25, 250, 50, 100, 75};
constexpr int kSegments = static_cast<int>(std::size(kPrizes));
constexpr Vec3 kWheelCentre{5.2f, 0.2f, 0};
constexpr float kWheelRadius = 2.6f;
constexpr float kSegmentRing = 1.9f;  // where the segments' colliders pass under the pointer
}  // namespace

void buildWheelPanel(Menu& menu) {
  Scene& s = menu.scene;
  GameObject& panel = ui::panel(s, "WheelPanel", ui::rect(0.75f, 0.5f, 0, 0, 620, 700, -5));

  // The wheel: a sprite that turns, its segments as children.
  GameObject& wheel = ui::under(panel, s.createObject("Wheel"));
  wheel.transform().setLocalPosition(kWheelCentre);
  Sprite face;
  face.art = "wheel";
  face.size = {2 * kWheelRadius, 2 * kWheelRadius};
  wheel.addSprite(face);
  for (int i = 0; i < kSegments; ++i) {
    const float a = std::numbers::pi_v<float> / 2 - i * 2 * std::numbers::pi_v<float> / kSegments;
    GameObject& seg = s.createObject(std::to_string(kPrizes[i]), &wheel);
    seg.transform().setLocalPosition({kSegmentRing * std::cos(a), kSegmentRing * std::sin(a), 0});
    Collider c;
    c.shape = ShapeKind::Circle;
    c.radius = 0.45f;
    seg.addCollider(c);
    TextLabel l;
    l.text = std::to_string(kPrizes[i]);
    l.fontSize = 26;
    l.color = {0.1f, 0.15f, 0.3f, 1};
    seg.addLabel(l);
  }

  // The pointer, fixed above the wheel, its tip over the segments' ring.
  GameObject& pointer = ui::under(panel, s.createObject("Arrow"));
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

  auto& cooldown = ui::under(panel, s.createObject("WheelTime")).addBehaviour<time>();

  GameObject& title = ui::under(
      panel, ui::label(s, "WheelTitle", ui::rect(0.75f, 0.92f, 0, 0, 400, 60, 1), "Wheel", 44));
  ui::localized(title, "Wheel");
  GameObject& countdown = ui::under(
      panel, ui::label(s, "WheelCountdown", ui::rect(0.75f, 0.84f, 0, 0, 300, 40, 1), "", 30));
  GameObject& balance = ui::under(
      panel, ui::label(s, "WheelCoins", ui::rect(0.75f, 0.16f, 0, 0, 300, 40, 1), "0", 30,
                       {1, 0.86f, 0.3f, 1}));
  arrowScript.text = balance;

  GameObject& spin = ui::under(
      panel, ui::button(s, "Spin", ui::rect(0.75f, 0.07f, -140, 0, 240, 70, 1), "Spin"));
  ui::localized(spin, "Spin");
  GameObject& watch = ui::under(
      panel, ui::button(s, "WatchAd", ui::rect(0.75f, 0.07f, 140, 0, 260, 70, 1), "Watch an ad"));
  ui::localized(watch, "WatchAd");
  GameObject& close = ui::under(
      panel, ui::button(s, "WheelClose", ui::rect(0.75f, 0.92f, 250, 0, 90, 50, 1), "Close",
                        "button_small"));
  ui::localized(close, "Close");

  auto& wheelScript = wheel.addBehaviour<roulette>();
  wheelScript.arrowScript = arrowScript;
  wheelScript.colorButton = spin;
  wheelScript.textRoulette = countdown;
  wheelScript.time = cooldown;

  auto& rewarded = s.createObject("Rewarded").addBehaviour<AdmobRewarded>();
  rewarded.rouletteScript = wheelScript;
  rewarded.timeScript = cooldown;

  GameObject& opener =
      ui::button(s, "WheelOpen", ui::rect(0.12f, 0.1f, 0, 0, 200, 70), "Wheel", "button_small");
  ui::localized(opener, "Wheel");

  ui::bind(opener, ui::show(panel), ui::call<&roulette::ShowRoulette>(wheelScript));
  ui::bind(spin, ui::call<&roulette::Roll>(wheelScript));
  ui::bind(watch, ui::call<&AdmobRewarded::ShowRewardedAd>(rewarded));
  ui::bind(close, ui::hide(panel));
  panel.setActive(false);
}

// The interstitial that shows once it has loaded, once per visit to the menu.
void buildMenuAds(Menu& menu) {
  menu.scene.createObject("Admob").addBehaviour<admob>();
}

}  // namespace vortiga
