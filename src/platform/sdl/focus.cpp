/*
 * Moves a focus between controls by scoring their centres on screen. The focus is a stored
 * reference that focused() tests anew at each call, so move() and press() never act on a control
 * that has become unreachable.
 */
#include "platform/sdl/focus.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/sdl/ui_layout.h"

namespace vortiga {

bool ControlFocus::reachable(const GameObject& o) const {
  Scene* scene = engine_.scene();
  if (!scene || !o.activeInHierarchy() || !o.uiRect() || (!o.button() && !o.slider()))
    return false;
  if (o.button() && !o.button()->interactable) return false;
  const Screen& screen = engine_.screen();
  // The hit test at the control's own centre must find this very control, so one covered there by
  // another is refused.
  return controlAt(*scene, screen, uiScreenRect(*o.uiRect(), screen).centre()) == &o;
}

// An unreachable control is only reported as null; focus_ keeps it, so it can be focused again
// later.
GameObject* ControlFocus::focused() const {
  GameObject* o = focus_.get();
  return o && reachable(*o) ? o : nullptr;
}

void ControlFocus::move(Vec2 dir) {
  Scene* scene = engine_.scene();
  if (!scene) return;
  const Screen& screen = engine_.screen();
  GameObject* from = focused();
  if (from && from->slider() && dir.x != 0 && dir.y == 0) {
    Slider& s = *from->slider();
    s.setValue(s.value() + (dir.x > 0 ? 0.1f : -0.1f) * (s.maxValue - s.minValue));
    return;
  }
  const Vec2 at = from ? uiScreenRect(*from->uiRect(), screen).centre()
                       : Vec2{static_cast<float>(screen.width) / 2,
                              static_cast<float>(screen.height) / 2};
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* o : uiDrawOrder(*scene)) {
    if (o == from || !reachable(*o)) continue;
    const Vec2 c = uiScreenRect(*o->uiRect(), screen).centre();
    const float dx = c.x - at.x, dy = c.y - at.y;
    float score;
    if (from) {
      // Ahead in the direction asked, and as little aside from it as can be.
      const float along = dx * dir.x + dy * dir.y;
      // Drops what lies behind or level. Going right, a control 100 across and 50 up scores 200
      // and loses to one 150 straight ahead.
      if (along <= 1) continue;
      const float aside = std::fabs(dx * dir.y - dy * dir.x);
      score = along + 2 * aside;
    } else {
      score = std::hypot(dx, dy);
    }
    if (score < bestScore) {
      bestScore = score;
      best = o;
    }
  }
  // With no candidate the focus stays where it was.
  if (best) focus_ = ObjectRef(best);
}

bool ControlFocus::press() {
  GameObject* o = focused();
  if (!o || !o->button()) return false;
  engine_.pressControl(*o);
  return true;
}

bool pressPause(Engine& engine) {
  Scene* scene = engine.scene();
  const ControlPolicy& policy = engine.controlPolicy();
  // Each hook may be unset, and togglePause is called only once hasRun has said yes.
  return scene && policy.hasRun && policy.hasRun(*scene) && policy.togglePause &&
         policy.togglePause(engine);
}

}  // namespace vortiga
