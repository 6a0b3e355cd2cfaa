/*
 * Turns pointer events into touches for the game and into presses and drags of UI controls; keys,
 * sensor readings, the back key and focus loss become tilt or pause calls. Each pointer event
 * reaches the touch tracker first, so it is tracked even with no scene or control under it. A grip
 * ties the pointer to the control it went down on, and later moves and the lift act on that
 * control alone.
 */
#include "platform/sdl/pointer_input.h"

#include <algorithm>

#include "platform/sdl/ui_layout.h"

namespace vortiga {

PointerInput::Grip* PointerInput::grip(int pointer) {
  for (Grip& g : grips_)
    if (g.pointer == pointer) return &g;
  return nullptr;
}

void PointerInput::dragSlider(GameObject& o, Vec2 p) {
  Slider* s = o.slider();
  if (!s || !o.uiRect()) return;
  const ScreenRect r = uiScreenRect(*o.uiRect(), engine_.screen());
  const float t = r.w > 0 ? clamp01((p.x - r.x) / r.w) : 0;
  s->setValue(s->minValue + t * (s->maxValue - s->minValue));
}

void PointerInput::down(int pointer, Vec2 p) {
  tracker_.begin(pointer, p);
  Scene* scene = engine_.scene();
  if (!scene) return;
  GameObject* control = controlAt(*scene, engine_.screen(), p);
  if (!control) return;
  // One grip per pointer: grip() returns the first match, so an older entry would hide the new
  // one.
  std::erase_if(grips_, [&](const Grip& g) { return g.pointer == pointer; });
  grips_.push_back({pointer, ObjectRef(control)});
  if (control->slider()) dragSlider(*control, p);
}

void PointerInput::move(int pointer, Vec2 p) {
  tracker_.move(pointer, p);
  if (Grip* g = grip(pointer))
    if (GameObject* o = g->control.get(); o && o->slider() && o->activeInHierarchy())
      dragSlider(*o, p);
}

void PointerInput::up(int pointer, Vec2 p) {
  tracker_.end(pointer, p);
  Grip* g = grip(pointer);
  if (!g) return;
  // Taken before the erase, which invalidates g.
  GameObject* held = g->control.get();
  std::erase_if(grips_, [&](const Grip& x) { return x.pointer == pointer; });
  if (!held || !held->activeInHierarchy() || !held->button() || !engine_.scene()) return;
  // A click counts only if the pointer comes up over the control it went down on.
  if (controlAt(*engine_.scene(), engine_.screen(), p) == held) engine_.pressControl(*held);
}

void PointerInput::cancelAll() {
  grips_.clear();
  // The tracker has no list of its fingers; pointers are small numbers.
  for (int id = 0; id < 64; ++id)
    if (tracker_.isDown(id)) tracker_.end(id);
  hover.reset();
}

bool PointerInput::isHeld(const GameObject& o) const {
  return std::any_of(grips_.begin(), grips_.end(),
                     [&](const Grip& g) { return g.control.get() == &o; });
}

float KeyTilt::update(bool upHeld, bool downHeld, float dt) {
  const float target = (upHeld == downHeld) ? 0.0f : upHeld ? -kFull : kFull;
  // A negative dt counts as no time. From rest, full lean takes 0.2 s; min and max below stop the
  // value at the target.
  const float step = kRate * std::max(dt, 0.0f);
  if (value_ < target)
    value_ = std::min(target, value_ + step);
  else
    value_ = std::max(target, value_ - step);
  return value_;
}

Vec3 tiltFromSensor(const float values[3], bool flipped) {
  constexpr float g = 9.80665f;
  const float turn = flipped ? -1.0f : 1.0f;
  return {-values[0] / g * turn, -values[1] / g * turn, -values[2] / g};
}

// With a run under way the closing controls are not tried, even if togglePause is unset or returns
// false.
bool pressBack(Engine& engine) {
  Scene* scene = engine.scene();
  if (!scene) return false;
  const ControlPolicy& policy = engine.controlPolicy();
  // The pause control stays up while the pause menu shows, so resuming comes first.
  if (policy.hasRun && policy.hasRun(*scene))
    return policy.togglePause && policy.togglePause(engine);
  if (!policy.closes) return false;
  // The top-most closing control: the panel opened last is drawn over the others.
  const auto order = uiDrawOrder(*scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    if (o->button() && policy.closes(*o)) {
      engine.pressControl(*o);
      return true;
    }
  }
  return false;
}

bool pauseOnFocusLoss(Engine& engine) {
  Scene* scene = engine.scene();
  const ControlPolicy& policy = engine.controlPolicy();
  // The policy's callbacks may be unset, so each is tested before its call.
  return scene && policy.hasRun && policy.hasRun(*scene) && policy.pause && policy.pause(engine);
}

}  // namespace vortiga
