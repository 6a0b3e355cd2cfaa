#pragma once
// What the window's keys and events mean in the game's own terms: which
// scene's run Back, a gamepad's Start and a lost focus pause, which controls
// Back presses, what Up and Down steer, and what a page hides. The game hands
// its policy to the engine at boot (Engine::setControlPolicy); the backends
// ask it and name no control, tag or scene themselves. A part left empty does
// nothing.
#include <functional>

namespace vortiga {

class Engine;
class GameObject;
class Scene;

struct ControlPolicy {
  // Whether the scene shown has a run that Back, Start and a lost focus
  // pause; there Back pauses or resumes instead of closing panels.
  std::function<bool(const Scene&)> hasRun;
  // Pauses the run, or resumes it from its pause menu (Back and Start on a
  // scene with a run); false when nothing was pressed (the run is halted).
  std::function<bool(Engine&)> togglePause;
  // Pauses a run that goes on (the window lost the focus).
  std::function<bool(Engine&)> pause;
  // Whether Back presses this control, if it is the top-most of those it
  // would press (a panel's close or back control).
  std::function<bool(const GameObject&)> closes;
  // The object that Up and Down steer while a run goes on (the player's), or
  // null: then they walk the focus over the controls.
  std::function<const GameObject*(const Scene&)> steered;
  // In a page, which cannot close its own tab: hides what would quit, on each
  // scene as it loads.
  std::function<void(Scene&)> cannotQuit;
};

}  // namespace vortiga
