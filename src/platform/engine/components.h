#pragma once
// The built-in components an object may carry: what is drawn, heard, touched
// and animated. Behaviours hold the game's logic; these hold the engine's data,
// which the backends read to draw and play.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace vortiga {

// How a picture is shaded: named colour properties. Each picture holds its own
// instance, so setting a colour changes that picture alone. With "_Color2" set
// the picture is tinted by a vertical gradient, "_Color" at its bottom edge and
// "_Color2" at its top; otherwise "_Color" (white when unset) tints it evenly.
struct Material {
  void setColor(std::string_view name, Color c);
  // The property's colour; white when the material has no such property.
  Color getColor(std::string_view name) const;
  bool hasProperty(std::string_view name) const { return colors_.count(name) != 0; }
  bool isGradient() const { return hasProperty("_Color2"); }

 private:
  std::map<std::string, Color, std::less<>> colors_;
};

// A picture in the world, centred on its object. `art` names a picture of the
// backend's art set (an SVG in assets/art or a shape drawn in code).
struct Sprite {
  std::string art;
  Color color;
  Vec2 size{1, 1};  // world units
  int order = 0;    // drawing order, lower first
  bool flipX = false;
  Material material{};  // its own instance
};

// Where a UI element sits: `anchor` is a point of the screen in [0, 1] (0, 0 the
// bottom-left corner), `offset` and `size` are pixels of a 1280x720 reference
// screen, scaled with the screen height. The element is centred on anchor + offset.
// The least side of a control's hit area in reference pixels: 44 CSS pixels,
// a fingertip, on a phone's landscape screen down to 368 CSS pixels high
// (the 720-high screen is fitted into it).
inline constexpr float kLeastHit = 86;

// A control is reached by a tap in its hit area: the element grown to a
// fingertip's size, or, where controls stand too close for that, the scene's
// own `hit` box, centred on the element's centre + `hitOffset` (reference
// pixels; a zero size keeps the grown element).
struct UiRect {
  UiRect() = default;
  UiRect(Vec2 anchor_, Vec2 offset_, Vec2 size_, int order_ = 0)
      : anchor(anchor_), offset(offset_), size(size_), order(order_) {}
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{100, 40};
  int order = 0;
  Vec2 hit;
  Vec2 hitOffset;
};

enum class TextAlign { Left, Center, Right };

struct TextLabel {
  std::string text;
  Color color{1, 1, 1, 1};
  float fontSize = 28;  // reference pixels
  TextAlign align = TextAlign::Center;
  // Counts changes of `text`, so a backend redraws only what changed.
  std::uint64_t revision = 0;
  // Copies into the label's own text, which keeps its storage: a text that
  // changes every frame allocates nothing.
  void setText(std::string_view t) {
    if (t == text) return;
    text.assign(t);
    ++revision;
  }
  // The number as std::to_string writes it, after `prefix` (a few
  // characters), through a buffer: a label that shows a count every frame.
  void setNumber(int value, std::string_view prefix = {}) {
    char buffer[32];
    const std::size_t n = std::min(prefix.size(), std::size_t{16});
    std::copy_n(prefix.data(), n, buffer);
    const char* end = std::to_chars(buffer + n, buffer + sizeof buffer, value).ptr;
    setText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  }
};

struct UiImage {
  std::string art;
  Color color;
  // Part of the image shown, held in [0, 1] (a bar fills from the left).
  float fillAmount() const { return fill_; }
  void setFillAmount(float f) { fill_ = clamp01(f); }
  bool filled = false;  // true: fillAmount crops the image from the left

 private:
  float fill_ = 1;
};

class Slider {
 public:
  float minValue = 0, maxValue = 1;
  // Always in the range, also after the range changed (a range given the wrong
  // way round counts from its smaller end).
  float value() const { return held(value_); }
  // Holds the value in its range and notifies the listeners when it changes; a
  // value that is not a number is ignored.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  std::vector<std::function<void(float)>> onValueChanged;

 private:
  float held(float v) const;
  float value_ = 0;
};

// A button: an ordered list of bound operations, the scene's control bindings.
struct Button {
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  void bind(std::function<void()> f) { onClick.push_back(std::move(f)); }
  void press() const {
    if (!interactable) return;
    // A copy, so a binding that rebinds or loads a scene cannot invalidate the loop.
    auto calls = onClick;
    for (auto& f : calls) f();
  }
};

// An animation's flags by name: a handful each, looked up every frame, so a
// short list in the order they were first set, compared by length first.
class AnimatorFlags {
 public:
  std::size_t count(std::string_view name) const { return find(name) ? 1 : 0; }
  std::size_t size() const { return entries_.size(); }
  const bool* find(std::string_view name) const {
    const std::size_t i = indexOf(name);
    return i < entries_.size() ? &entries_[i].second : nullptr;
  }
  void set(std::string_view name, bool v) {
    const std::size_t i = indexOf(name);
    if (i < entries_.size()) {
      if (entries_[i].second == v) return;
      entries_[i].second = v;
    } else {
      entries_.emplace_back(std::string(name), v);
    }
    stamp_ = ++lastStamp;
  }
  // Changes with every flag that is added or takes another value, to a number
  // no other flags of the process had: one that reads a flag every frame (see
  // FlagWatch) looks its name up again only after a change. Flags never set
  // keep 0, and read as none.
  std::uint64_t stamp() const { return stamp_; }

 private:
  // Compared here, a character at a time: the names are a few letters long.
  std::size_t indexOf(std::string_view name) const {
    std::size_t i = 0;
    for (; i < entries_.size(); ++i)
      if (same(entries_[i].first, name)) break;
    return i;
  }
  static bool same(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < b.size(); ++k)
      if (a[k] != b[k]) return false;
    return true;
  }
  std::vector<std::pair<std::string, bool>> entries_;
  std::uint64_t stamp_ = 0;
  inline static std::uint64_t lastStamp = 0;
};

// Animation flags by name. `hasController` says the animation is set up
// (animationReady() adds that its object is active).
struct Animator {
  bool hasController = true;
  AnimatorFlags flags;
  void setBool(std::string_view name, bool v) { flags.set(name, v); }
  bool getBool(std::string_view name) const {
    const bool* f = flags.find(name);
    return f && *f;
  }
};

// One animation flag that a behaviour reads or sets every frame: the value
// kept from the last read or set while the flags are as they were then, so
// the frame costs a compare rather than a lookup by name.
class FlagWatch {
 public:
  explicit FlagWatch(const char* name) : name_(name) {}
  // The flag of `a` (false for none, or no animator).
  bool read(const Animator* a) {
    if (!a) return false;
    if (a != animator_ || a->flags.stamp() != stamp_) {
      animator_ = a;
      stamp_ = a->flags.stamp();
      value_ = a->getBool(name_);
    }
    return value_;
  }
  // Sets the flag of `a` (if any) to `v`.
  void write(Animator* a, bool v) {
    if (!a || (a == animator_ && a->flags.stamp() == stamp_ && v == value_)) return;
    a->setBool(name_, v);
    animator_ = a;
    stamp_ = a->flags.stamp();
    value_ = v;
  }

 private:
  const char* name_;
  const Animator* animator_ = nullptr;
  std::uint64_t stamp_ = 0;
  bool value_ = false;
};

// An audio player: a clip, a volume and whether it is playing. The backend
// plays it; the headless backend only counts time.
struct AudioSource {
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;  // plays from the start each time its object is activated
  bool playing = false;
  double startedAt = 0;         // unscaled clock when play() last ran
  std::uint64_t plays = 0;      // how many times play() ran, for the backend to notice
  std::uint64_t seenPlays = 0;  // the engine's count of the plays it has timed
  // play() of any audio player in the process, so a frame in which none ran
  // and none ends need not look at them (a clip or loop changed takes effect
  // at the next play()).
  inline static std::uint64_t playsAnywhere = 0;
  // The engine's note of the length of `clip`, so a frame need not look it up.
  std::string lengthOf{};
  double length = 0;
  std::uint64_t lengthRevision = 0;  // of the engine's table of lengths; 0 for none yet
  void play(std::string_view clipName = {});
  void stop() { playing = false; }
  bool isPlaying() const { return playing; }
};

enum class ShapeKind { Circle, Box, Polygon };

// A sensor collider: it only reports overlaps. Transforms are the truth; the
// physics world follows them.
struct Collider {
  ShapeKind shape = ShapeKind::Box;
  float radius = 0.5f;
  Vec2 size{1, 1};
  Vec2 offset;
  std::vector<Vec2> points;  // polygon, counter-clockwise, at most 8
  int layer = 0;             // 0..15; which layers touch is set on the scene's physics
};

}  // namespace vortiga
