#pragma once
// The deterministic backend: a fixed 1/60 s frame, input from a script, no window.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/script.h"

namespace vortiga {

class HeadlessBackend {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  HeadlessBackend(Engine& engine, std::vector<ScriptCommand> script);
  // Feeds the commands due at the next frame, then runs it.
  void step();
  // Runs frames until `frames` have run in all or the game quits.
  void run(long long frames);
  long long framesRun() const { return framesRun_; }

 private:
  Engine& engine_;
  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;
  long long framesRun_ = 0;
  TouchTracker touches_;
};

// The game's state as JSON text: scene, frame, clock, time scale, every object
// with its behaviours' fields, every preferences entry, and whatever `extra`
// adds at the top level (the game's process-wide values).
class FieldSink;
std::string dumpState(Engine& engine, const std::function<void(FieldSink&)>& extra);

}  // namespace vortiga
