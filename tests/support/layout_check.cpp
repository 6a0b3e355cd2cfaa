/*
 * Finds faults in how a scene's interface is laid out and returns them as readable lines, so an
 * empty list means the layout passed. LayoutCheck draws the harness's scene into an offscreen view
 * for each window shape, then hands the drawn label texts to layoutFaults. That function drops
 * whatever a full-screen cover hides, gathers the remaining labels, controls and chosen pieces as
 * rectangles, and tests them against their boxes, the screen and each other. The views are kept
 * between calls by window size. All of it is built only with SDL.
 */
#include "support/layout_check.h"

#if VORTIGA_HAS_SDL
#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace vortiga::test {

namespace {

// Screen pixels (of the 720-high screen) an edge may pass another by: text's
// pictures round to whole output pixels.
constexpr float kSlack = 1.5f;

enum class Kind { Control, Label, Piece };

// The object is borrowed from the scene. For a label the rectangle is the drawn text, not its box,
// so empty margins of a box may overlap a neighbour freely.
struct Element {
  const GameObject* object;
  ScreenRect rect;
  Kind kind;
};

std::string describe(const ScreenRect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.w, r.h);
  return buf;
}

bool isControl(const GameObject& o) {
  return o.button() || o.slider();
}

bool visibleImage(const GameObject& o) {
  return o.image() && o.image()->color.a > 0.02f;
}

// The walk starts at the parent, so an object is not above itself.
bool above(const GameObject& ancestor, const GameObject& o) {
  for (const GameObject* up = o.transform().parent(); up; up = up->transform().parent())
    if (up == &ancestor) return true;
  return false;
}

// Whether `name` is `pattern`, or begins with it where it ends in '*'.
bool matches(const std::string& name, const std::string& pattern) {
  // A name shorter than the prefix compares unequal, and a lone '*' leaves an empty prefix that
  // matches every name. A '*' elsewhere is an ordinary character.
  if (!pattern.empty() && pattern.back() == '*')
    return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return name == pattern;
}

// Both orders are tried, so a rule need not know which of the two was gathered first.
bool allowed(const LayoutRules& rules, const GameObject& a, const GameObject& b) {
  for (const auto& [x, y] : rules.mayOverlap)
    if ((matches(a.name(), x) && matches(b.name(), y)) ||
        (matches(a.name(), y) && matches(b.name(), x)))
      return true;
  return false;
}

// Negative when there is a gap: 0 to 100 against 90 to 150 gives 10, against 120 to 150 gives -20.
float overlapAlong(float a0, float a1, float b0, float b1) {
  return std::min(a1, b1) - std::max(a0, b0);
}

}  // namespace

std::vector<std::string> layoutFaults(const Scene& scene, const Screen& screen,
                                      const std::vector<LabelText>& texts,
                                      const LayoutRules& rules) {
  std::vector<std::string> faults;
  const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
  const std::vector<GameObject*> order = uiDrawOrder(scene);
  // Only what is drawn over the topmost cover of the whole screen is seen.
  std::size_t first = 0;
  // Each later cover moves `first` past itself: with covers at 0 and 5 it ends at 6. Without a
  // cover it stays 0.
  for (std::size_t i = 0; i < order.size(); ++i) {
    const GameObject& o = *order[i];
    if (o.uiRect()->order < 0 || !visibleImage(o)) continue;
    const ScreenRect r = uiScreenRect(*o.uiRect(), screen);
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= sw && r.y + r.h >= sh) first = i + 1;
  }
  std::unordered_map<const GameObject*, std::size_t> rank;
  for (std::size_t i = first; i < order.size(); ++i) rank[order[i]] = i;

  std::vector<Element> elements;
  for (const LabelText& t : texts) {
    if (!rank.count(t.object)) continue;
    const GameObject& o = *t.object;
    const ScreenRect box = uiScreenRect(*o.uiRect(), screen);
    // The text's shadow falls a little right of and below it.
    const float shadow = std::max(1.0f, t.setSize / 18.0f);
    const ScreenRect& r = t.text;
    // Only the right and low-y edges forgive the shadow: at a set size of 36 it is 2, so the right
    // edge may pass the box by 3.5.
    if (r.x < box.x - kSlack || r.x + r.w - shadow > box.x + box.w + kSlack ||
        r.y + shadow < box.y - kSlack || r.y + r.h > box.y + box.h + kSlack)
      faults.push_back(o.name() + ": its text " + describe(r) + " runs outside its box " +
                       describe(box));
    // A share of 0 turns this check off. With 0.8, text asked at 40 and set at 30 is below 32 and
    // is reported as 75%.
    if (rules.smallestShare > 0 && t.setSize < t.askedSize * rules.smallestShare) {
      char share[32];
      std::snprintf(share, sizeof share, "%.0f%%", 100 * t.setSize / t.askedSize);
      faults.push_back(o.name() + ": its text \"" + o.label()->text + "\" is set at " + share +
                       " of its size");
    }
    // A control's own text is left out because the control's whole rectangle is added below.
    if (!isControl(o)) elements.push_back({&o, r, Kind::Label});
  }
  for (std::size_t i = first; i < order.size(); ++i) {
    const GameObject& o = *order[i];
    if (isControl(o))
      elements.push_back({&o, uiScreenRect(*o.uiRect(), screen), Kind::Control});
    else if (rules.piece && visibleImage(o) && rules.piece(o))
      elements.push_back({&o, uiScreenRect(*o.uiRect(), screen), Kind::Piece});
  }

  for (const Element& e : elements) {
    const ScreenRect& r = e.rect;
    if (r.x < -kSlack || r.y < -kSlack || r.x + r.w > sw + kSlack || r.y + r.h > sh + kSlack)
      faults.push_back(e.object->name() + " " + describe(r) + " leaves the screen");
  }
  for (std::size_t i = 0; i < elements.size(); ++i)
    for (std::size_t j = i + 1; j < elements.size(); ++j) {
      const Element &a = elements[i], &b = elements[j];
      // A child is expected to lie on its ancestor, and one object can be listed both as label and
      // as piece.
      if (a.object == b.object || above(*a.object, *b.object) || above(*b.object, *a.object) ||
          allowed(rules, *a.object, *b.object))
        continue;
      const float ox = overlapAlong(a.rect.x, a.rect.x + a.rect.w, b.rect.x, b.rect.x + b.rect.w);
      const float oy = overlapAlong(a.rect.y, a.rect.y + a.rect.h, b.rect.y, b.rect.y + b.rect.h);
      // Both axes must pass the slack, so neighbours that merely share an edge are no fault.
      if (ox > kSlack && oy > kSlack)
        faults.push_back(a.object->name() + " " + describe(a.rect) + " and " + b.object->name() +
                         " " + describe(b.rect) + " overlap");
    }
  return faults;
}

std::vector<std::string> LayoutCheck::faults(Harness& h, const WindowShape& shape,
                                             const LayoutRules& rules) {
  View& v = views_[{shape.width, shape.height}];
  if (!v.view) {
    v.view = std::make_unique<OffscreenView>(shape.width, shape.height);
    if (!v.view->ok()) return {std::string(shape.name) + ": no picture could be made"};
    v.view->makeNothingAhead();
    v.view->listLabels(true);
  }
  // A view outlives scenes, so it is told of a different one before it observes or draws it.
  if (v.scene != &h.scene()) {
    v.view->sceneLoaded();
    v.scene = &h.scene();
  }
  v.view->observe(*h.engine);
  v.view->paintAllNext();
  v.view->draw(*h.engine);
  std::vector<std::string> out;
  // The texts are read after the draw, so they belong to the same picture and screen as the
  // rectangles they are compared with.
  for (std::string& f : layoutFaults(h.scene(), h.engine->screen(), v.view->labelTexts(), rules))
    out.push_back(std::string(shape.name) + ": " + f);
  return out;
}

std::vector<std::string> LayoutCheck::faults(Harness& h, const LayoutRules& rules) {
  std::vector<std::string> out;
  for (const WindowShape& shape : kWindowShapes)
    for (std::string& f : faults(h, shape, rules)) out.push_back(std::move(f));
  return out;
}

}  // namespace vortiga::test
#endif
