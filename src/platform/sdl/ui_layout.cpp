/*
 * Turns anchored UI rectangles into screen pixels and finds the control under a point. Drawn boxes
 * and hit boxes share one scale, so they stay aligned at any screen size. Hit testing walks the
 * draw order backwards, so what is drawn last is asked first.
 */
#include "platform/sdl/ui_layout.h"

#include <algorithm>

namespace vortiga {

ScreenRect uiScreenRect(const UiRect& r, const Screen& s) {
  const float k = uiScale(s);
  // The anchor is a fraction of the screen and the offset is scaled: on 1280x720, anchor 1, offset
  // -90 and width 140 give centre 1190 and left edge 1120.
  const float cx = r.anchor.x * static_cast<float>(s.width) + r.offset.x * k;
  const float cy = r.anchor.y * static_cast<float>(s.height) + r.offset.y * k;
  const float w = r.size.x * k, h = r.size.y * k;
  return {cx - w / 2, cy - h / 2, w, h};
}

ScreenRect hitRect(const UiRect& r, const Screen& s) {
  const float k = uiScale(s);
  const ScreenRect drawn = uiScreenRect(r, s);
  Vec2 c = drawn.centre();
  float w = std::max(drawn.w, kLeastHit * k), h = std::max(drawn.h, kLeastHit * k);
  // Both sides must be positive, or hitOffset is ignored too; a box given here may be smaller than
  // kLeastHit.
  if (r.hit.x > 0 && r.hit.y > 0) {
    c = {c.x + r.hitOffset.x * k, c.y + r.hitOffset.y * k};
    w = r.hit.x * k;
    h = r.hit.y * k;
  }
  return {c.x - w / 2, c.y - h / 2, w, h};
}

std::vector<GameObject*> uiDrawOrder(const Scene& scene) {
  std::vector<GameObject*> out;
  for (GameObject* o : scene.objects())
    if (o->uiRect() && o->activeInHierarchy()) out.push_back(o);
  // Stability keeps equal orders in scene order, so controlAt tries the later one first.
  std::stable_sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
    return a->uiRect()->order < b->uiRect()->order;
  });
  return out;
}

namespace {
bool isControl(const GameObject& o) {
  return o.button() || o.slider();
}
}  // namespace

GameObject* controlAt(const Scene& scene, const Screen& screen, Vec2 p) {
  const auto order = uiDrawOrder(scene);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    GameObject* o = *it;
    if (isControl(*o)) {
      if (hitRect(*o->uiRect(), screen).contains(p)) return o;
      // A missed control never blocks the point, even where its own picture covers it.
      continue;
    }
    if (!uiScreenRect(*o->uiRect(), screen).contains(p)) continue;
    // A picture catches the point for the control it belongs to (an icon on a
    // button), or for nobody (a panel over the menu); a bare label lets it through.
    if (o->image()) {
      for (GameObject* up = o->transform().parent(); up; up = up->transform().parent())
        if (isControl(*up) && up->activeInHierarchy()) return up;
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace vortiga
