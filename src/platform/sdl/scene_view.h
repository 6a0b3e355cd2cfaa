#pragma once
// Draws whatever the current scene holds, with no list of its own: world
// sprites through the scene's camera, then the UI. UI elements with a negative
// order are the backdrop and go under the world (the sky); the rest go over it.
// World objects below a UI element (a panel's turning wheel) are drawn with
// that element, in its place in the UI's order.
// Animation flags show: "isHit" blinks red, "isDie" fades and sinks, "turn"
// sparkles (the ice), "move" bobs.
#include <cstdint>
#include <unordered_map>

#include "platform/engine/engine.h"
#include "platform/sdl/painter.h"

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
  void draw(Engine& engine, const PointerInput* pointer);
  void sceneLoaded() { anims_.clear(); }
  // After draw(): rasterises the art of the scene's objects that are off now
  // (the death buttons, the pause menu, pooled hazards), so their first showing
  // costs no frame; stops rasterising once `budgetSeconds` are spent.
  void warm(Engine& engine, double budgetSeconds);

 private:
  struct Anim {
    double hit = -1, die = -1, turn = -1, move = -1;  // since when each flag is on
    double shield = -1, speed = -1, blink = -1;       // "shieldTurn", "speedTurn", "blink"
    bool shieldFading = false;  // "shieldTurn" set up but off: the shield is failing
    bool defeated = false;      // "active" set up but off: a beaten boss
  };
  struct Effect {
    Color tint{1, 1, 1, 1};
    Vec2 offset;          // world units, y up
    double sparkle = -1;  // seconds the sparkle has run, or none
  };
  Effect effectOf(const GameObject& o, double now) const;
  void drawSprite(Engine& engine, const GameObject& o, double now);
  // A world object's sprite and label.
  void drawWorldObject(Engine& engine, const GameObject& o, double now);
  void drawUi(Engine& engine, const GameObject& o, const PointerInput* pointer, double now);
  void drawSparkles(const Box& box, double t);
  // The advertisement showing now, over the whole picture.
  void drawAdCard(Engine& engine, const AdCard& card);

  Painter& painter_;
  std::unordered_map<std::uint64_t, Anim> anims_;
};

}  // namespace vortiga
