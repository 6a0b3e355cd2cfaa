#pragma once
// The engine: scenes by build index and by name, the frame loop, time, input
// and the screen. A backend (headless or SDL) owns the outer loop: it writes the
// input snapshot, calls frame() and then draws the scene.
//
// One frame, in this order (Engine::frame):
//   1. input snapshot (written by the backend before frame())
//   2. the clock advances by the real frame time times the time scale, the
//      ads service delivers its notifications (loaded, reward, closed), and
//      the network time service the answers of exchanges that have ended
//   3. queued control presses: each pressed button calls its bindings
//   4. starts due: onStart of behaviours that became active, in that order
//   5. updates: onUpdate of every active started behaviour, in start order
//   6. routines due: timed routines whose wait has ended
//   7. physics step (objects' transforms first), then contact callbacks
//   8. deferred destruction (onDestroy, then the behaviour's subscriptions go)
//   9. audio: players started this frame are timed, finished clips stop
//  10. a requested scene load or quit
//  11. draw (by the backend, after frame())
//
// The object model is one unit: the engine, its scene, the scene's objects and
// their behaviours (engine.h, scene.h, object.h, behaviour.h) are made and
// changed together, and their includes run both ways on purpose. An object
// tells its scene when it becomes active, gets a behaviour or a collider, as
// the scene keeps the lists the frame walks (object.cpp includes scene.h and
// behaviour.h); a scene owns the behaviours it starts and updates (scene.h
// includes behaviour.h); and a scene reaches its engine for the services, the
// clock and the loads it asks for (scene.cpp includes engine.h). Splitting them
// would put an interface between each pair that only these four implement.
// The rest of the engine layer stands below them: math, components, routines,
// events and input include none of the four; physics, references and bindings
// know objects only; localized text is a behaviour, and so one of theirs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/control_policy.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/services.h"
#include "platform/engine/game_time.h"

namespace vortiga {

struct SceneDef {
  int buildIndex;
  std::string name;
  std::function<void(Scene&)> build;
};

class SceneRegistry {
 public:
  void add(int buildIndex, std::string name, std::function<void(Scene&)> build);
  const SceneDef* find(int buildIndex) const;
  const SceneDef* find(std::string_view name) const;
  const std::vector<SceneDef>& all() const { return defs_; }

 private:
  std::vector<SceneDef> defs_;
};

class Engine {
 public:
  Engine(Services services, const SceneRegistry& scenes);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Builds the first scene at once (before the first frame).
  void start(int buildIndex);
  // Runs one frame of `realDelta` seconds of real time.
  void frame(float realDelta);

  // Loads a scene at the end of the current frame (at once before start()).
  // An unknown index or name is logged and ignored.
  void loadScene(int buildIndex);
  void loadScene(std::string_view name);
  // Presses a control during the next frame's input step: the active object of
  // that name with a button. Returns false (and queues nothing) if there is none.
  bool pressControl(std::string_view name);
  void pressControl(GameObject& button);
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int targetFrameRate() const { return targetFrameRate_; }

  Scene* scene() const { return scene_.get(); }
  Time& time() { return time_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  const Services& services() const { return services_; }
  Services& services() { return services_; }
  const SceneRegistry& registry() const { return scenes_; }
  // Immediate-mode labels (the diagnostic overlay): drawn over everything in the
  // frame they were given, gone the next. The box is in screen pixels from the
  // top-left corner, y down; the text starts at its top edge and may run below it.
  struct OverlayLabel {
    float x = 0, y = 0, w = 0, h = 0;
    std::string text;
    float fontSize = 28;  // screen pixels
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Left;
  };
  void drawLabel(OverlayLabel label) { overlay_.push_back(std::move(label)); }
  const std::vector<OverlayLabel>& overlayLabels() const { return overlay_; }

  // Whether each frame first waits for the network time exchanges under way
  // (each ends by its own deadline): a run on a fixed frame (headless, tests,
  // a screenshot) then gets every answer one frame after it was asked. A
  // window turns it off, so no frame waits for the network: the answer comes
  // in whichever frame follows its arrival.
  bool waitForNetworkTime = true;
  // The global listener volume: every sound and the music pass through it.
  float listenerVolume = 1.0f;
  // The player asked for less motion on screen: the backend draws no camera
  // shake and no hit flash.
  bool reducedMotion = false;
  // Lengths of the audio clips in seconds, so players know when a clip ends
  // (an unknown clip plays until it is stopped).
  void setClipLength(std::string clip, double seconds) {
    clipLengths_[std::move(clip)] = seconds;
    ++clipLengthsRevision_;
  }
  // Counts changes of the lengths (it starts at 1).
  std::uint64_t clipLengthsRevision() const { return clipLengthsRevision_; }
  double clipLength(std::string_view clip) const {
    auto it = clipLengths_.find(clip);
    return it == clipLengths_.end() ? 0.0 : it->second;
  }
  // Called after every scene load with the new scene (the SDL backend resets its caches).
  std::function<void(Scene&)> onSceneLoaded;
  // What Back, pause and a lost focus do, and what the keys steer: the game's
  // rule, given at boot (see control_policy.h).
  void setControlPolicy(ControlPolicy policy) { controlPolicy_ = std::move(policy); }
  const ControlPolicy& controlPolicy() const { return controlPolicy_; }

 private:
  void applyPendingLoad();
  void build(const SceneDef& def);

  Services services_;
  const SceneRegistry& scenes_;
  Time time_;
  Input input_;
  Screen screen_;
  std::unique_ptr<Scene> scene_;
  std::optional<std::variant<int, std::string>> pendingLoad_;
  std::vector<ObjectRef> pendingPresses_;
  std::vector<OverlayLabel> overlay_;
  std::map<std::string, double, std::less<>> clipLengths_;
  std::uint64_t clipLengthsRevision_ = 1;
  ControlPolicy controlPolicy_;
  bool quitRequested_ = false;
  bool started_ = false;
  int targetFrameRate_ = -1;
};

}  // namespace vortiga
