#pragma once
// Draws whatever the current scene holds, with no list of its own: world
// sprites through the scene's camera, then the UI. UI elements with a negative
// order are the backdrop and go under the world (the sky); the rest go over it.
// World objects below a UI element (a panel's turning wheel) are drawn with
// that element, in its place in the UI's order.
// Animation flags show: "isHit" blinks red and shakes the object for a moment,
// "isDie" fades and sinks, "turn" sparkles (the ice), "move" bobs, "tap" beats
// (a tapping hint), "shake" (the camera's) trembles the world, "burst" throws the
// object's picture out as pieces from its place, "flash" fades a picture out
// quickly; with reduced motion there is no red blink, no shaking, trembling or
// beating, no flash, and a burst's pieces fade where they are.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/ui_layout.h"

namespace vortiga {

class PointerInput;
struct AdCard;

class SceneView {
 public:
  explicit SceneView(Painter& painter) : painter_(painter) {}

  // Follows the animation flags, once a frame, so each effect knows how long
  // it has run (the effects count real time: a death fades while time stands).
  void observe(Engine& engine);
  // Draws the whole picture (the caller presents it). `pointer` shows pressed
  // and hovered buttons; it may be null.
  // `focused` is the control a gamepad or the arrow keys have reached, ringed.
  void draw(Engine& engine, const PointerInput* pointer, const GameObject* focused = nullptr);
  // From now on each picture lists where its UI labels' text was set into
  // `into` (cleared at the start of a picture); null stops it.
  void listLabels(std::vector<LabelText>* into) { labelTexts_ = into; }
  void sceneLoaded() {
    anims_.clear();
    prewarmed_ = false;
  }

 private:
  struct Anim {
    double hit = -1, die = -1, turn = -1, move = -1, shake = -1;  // since when each flag is on
    double shield = -1, speed = -1, blink = -1;  // "shieldTurn", "speedTurn", "blink"
    double tap = -1, burst = -1, flash = -1;     // "tap", "burst", "flash"
    bool shieldFading = false;  // "shieldTurn" set up but off: the shield is failing
    bool defeated = false;      // "active" set up but off: a beaten boss
  };
  struct Effect {
    Color tint{1, 1, 1, 1};
    Vec2 offset;          // world units, y up
    double sparkle = -1;  // seconds the sparkle has run, or none
    double burst = -1;    // seconds the burst has run, or none
    float scale = 1;      // of the picture's size, about its centre
  };
  Effect effectOf(const GameObject& o, double now) const;
  void drawSprite(Engine& engine, const GameObject& o, double now);
  // A world object's sprite and label.
  void drawWorldObject(Engine& engine, const GameObject& o, double now);
  void drawUi(Engine& engine, const GameObject& o, const PointerInput* pointer, double now);
  const GameObject* focused_ = nullptr;
  void drawSparkles(const Box& box, double t);
  // The picture thrown out as pieces from the middle of `box`, `t` seconds on.
  void drawBurst(const std::string& art, const Box& box, const ImageStyle& style, double t);
  // Where the world is pushed this frame while an object's "shake" flag is on.
  Vec2 shakeOffset(const Scene& scene, double now) const;
  // The parts of draw(): the world's objects and the controls' pieces, the
  // world in sprite order, the picture behind a window that is not 16:9
  // (the lowest of the controls from..to that covers the screen, or a sky),
  // and the immediate-mode labels.
  using UiOrder = std::vector<GameObject*>;
  void gather(const Scene& scene);
  void sortWorld();
  void findBackdrop(const Scene& scene, UiOrder::const_iterator from, UiOrder::const_iterator to);
  // The cover of the whole screen drawn top-most, which the bars take as well.
  void findBarsCover(const UiOrder& ui);
  void drawOverlay(Engine& engine);
  void prewarm(Engine& engine, const Scene& scene);
  // The advertisement showing now, over the whole picture.
  void drawAdCard(Engine& engine, const AdCard& card);
  bool prewarmed_ = false;  // every hidden picture of the scene is made

  Painter& painter_;
  std::vector<LabelText>* labelTexts_ = nullptr;
  bool reducedMotion_ = false;  // the player asked for no hit flash and no shake
  Vec2 shake_;
  std::unordered_map<std::uint64_t, Anim> anims_;
  // Kept from one picture to the next, so a picture allocates nothing for them.
  struct Sorted {
    int order;
    std::uint32_t seq;
    const GameObject* object;
  };
  std::vector<const GameObject*> world_;
  std::vector<Sorted> sorting_;
  std::vector<std::size_t> orderStarts_;  // where each sprite order's objects start
  // The world objects drawn with each UI element (a panel's pieces).
  std::unordered_map<const GameObject*, std::vector<const GameObject*>> hosted_;
};

}  // namespace vortiga
