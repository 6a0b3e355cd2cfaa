#pragma once
// Walking the controls without a pointer: a gamepad's d-pad or the arrow keys
// move a visible focus from control to control, A or Enter presses the focused
// one, and left and right move a focused slider. Only controls a pointer could
// reach are focused: those of an open panel, not the menu under it. No SDL here.
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ControlFocus {
 public:
  explicit ControlFocus(Engine& engine) : engine_(engine) {}

  // Moves the focus one step towards `dir` (screen directions, y up): to the
  // nearest reachable control that way. With nothing focused yet, or the focused
  // control gone or shielded, it focuses the reachable control nearest the
  // middle of the screen. A focused slider moves by a tenth instead of losing
  // the focus when the step is left or right.
  void move(Vec2 dir);
  // Presses the focused control (in the next frame, as a click would); false if none.
  bool press();
  // The focused control, if it is still there and reachable.
  GameObject* focused() const;
  void clear() { focus_ = {}; }

 private:
  bool reachable(const GameObject& o) const;

  Engine& engine_;
  ObjectRef focus_;
};

// The pause key of a gamepad (Start): on a scene with a run it pauses or
// resumes it, as the game's control policy says (control_policy.h); elsewhere
// it does nothing. Returns whether it pressed a control.
bool pressPause(Engine& engine);

}  // namespace vortiga
