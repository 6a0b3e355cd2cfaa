#pragma once
// Pointers (fingers and the mouse) as the game sees them: every pointer is a
// touch of the game's input, as fingers are on a phone, and also works the UI.
// A button is pressed when a pointer that went down on it comes up over it; a
// slider follows the pointer that went down on it. Points are screen pixels
// from the bottom-left, y up. No SDL here: the window layer translates events.
#include <optional>
#include <set>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/ref.h"

namespace vortiga {

class PointerInput {
 public:
  explicit PointerInput(Engine& engine) : engine_(engine) {}

  void down(int pointer, Vec2 p);
  void move(int pointer, Vec2 p);
  void up(int pointer, Vec2 p);
  // Every pointer lifts where it is and clicks nothing (the window lost focus).
  void cancelAll();
  // Writes this frame's touches into the engine's input (before Engine::frame).
  void snapshot() { tracker_.snapshot(engine_.input().touches); }
  // The scene changed: the controls held so far are gone.
  void sceneLoaded() { grips_.clear(); }

  // Whether a pointer went down on this control and still holds it.
  bool isHeld(const GameObject& o) const;
  // Where the mouse hovers, for highlighting (none while it is outside the window).
  std::optional<Vec2> hover;

  TouchTracker& tracker() { return tracker_; }

 private:
  struct Grip {
    int pointer;
    ObjectRef control;
  };
  Grip* grip(int pointer);
  void dragSlider(GameObject& o, Vec2 p);

  Engine& engine_;
  TouchTracker tracker_;
  std::vector<Grip> grips_;
};

// Small numbers for pointers: the mouse and each finger get the lowest free one.
// A pointer lifted in this frame keeps its number until the frame has seen it
// end, so a finger put down in the same frame never takes over its touch.
class PointerIds {
 public:
  int take() {
    int id = 0;
    while (used_.count(id)) ++id;
    used_.insert(id);
    return id;
  }
  void give(int id) { lifted_.push_back(id); }
  // After the frame's touches are taken: the lifted numbers are free again.
  void settle() {
    for (int id : lifted_) used_.erase(id);
    lifted_.clear();
  }
  void clear() {
    used_.clear();
    lifted_.clear();
  }

 private:
  std::set<int> used_;
  std::vector<int> lifted_;
};

// Tilt from the keyboard: holding Up (or W) leans towards negative x, which
// the tilt steering turns into a climb; Down (or S) the other way. The value
// moves towards its target at a fixed rate, so a key press eases in and out.
class KeyTilt {
 public:
  static constexpr float kFull = 0.2f;  // g at full lean
  static constexpr float kRate = 1.0f;  // g per second
  float update(bool upHeld, bool downHeld, float dt);
  float value() const { return value_; }

 private:
  float value_ = 0;
};

// The game's tilt from an SDL accelerometer reading (m/s², the push that holds
// the device up: +y when it stands upright). The game reads the pull of gravity
// in g instead (a phone lying face up reads z = -1), with x along the device's
// long side towards the top of the landscape picture; a picture turned the
// other way round (`flipped`) turns x and y over.
Vec3 tiltFromSensor(const float values[3], bool flipped);

// The back key, as the game's control policy says (control_policy.h): on a
// scene with a run it pauses or resumes it; elsewhere it presses the top-most
// active control the policy says closes (the open panel's), and with no panel
// open it does nothing. Returns whether it pressed one.
bool pressBack(Engine& engine);
// The window lost focus: pauses the run of the scene shown, as the policy says.
bool pauseOnFocusLoss(Engine& engine);

}  // namespace vortiga
