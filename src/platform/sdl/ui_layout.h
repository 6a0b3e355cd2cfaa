#pragma once
// Where UI elements sit on the game's screen, which control a point hits, and
// the order UI is drawn in. Screen points are pixels from the bottom-left, y up.
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/scene.h"

namespace vortiga {

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

// Pixels of the 1280x720 reference screen scale with the screen's height.
inline float uiScale(const Screen& s) {
  return static_cast<float>(s.height) / 720.0f;
}

// Where a label's text was set in a picture: its box on the screen (the
// shadow included), the size asked for and the size it was set at (smaller
// where it was fitted to its label's box), in screen pixels.
struct LabelText {
  const GameObject* object = nullptr;
  ScreenRect text;
  float askedSize = 0, setSize = 0;
};

ScreenRect uiScreenRect(const UiRect& r, const Screen& s);

// Where a tap reaches the control drawn at `r`: its own hit box where the
// scene gives one, else the drawing grown about its centre to kLeastHit
// wherever it is smaller.
ScreenRect hitRect(const UiRect& r, const Screen& s);

// Objects with a UiRect that are active in the hierarchy, bottom first: by
// UiRect.order, then in creation order.
std::vector<GameObject*> uiDrawOrder(const Scene& scene);

// The close control of the advertisement card, over everything else.
inline UiRect adCardCloseRect() {
  return UiRect{{1, 1}, {-90, -50}, {140, 64}, 1000};
}

// The control (an object with a button or a slider) whose hit area at `p` is
// on top, or null.
GameObject* controlAt(const Scene& scene, const Screen& screen, Vec2 p);

}  // namespace vortiga
