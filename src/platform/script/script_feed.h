#pragma once
// Feeds an input script (script.h) into a run, frame by frame: touches, tilt,
// control presses, scene loads and quit. Both backends read scripts: the
// headless one command by command, a window through a ScriptFeed.
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/script.h"

namespace vortiga {

// Applies one script command to the game; a tilt is written to `tilt`.
void applyScriptCommand(const ScriptCommand& c, Engine& engine, TouchTracker& touches, Vec3& tilt);

// A window's feed: the script's tilt is held here, for the window to mix with
// the keys' tilt.
class ScriptFeed {
 public:
  explicit ScriptFeed(std::vector<ScriptCommand> script) : script_(std::move(script)) {}
  // Applies the commands due before frame `frame` runs.
  void feed(long long frame, Engine& engine, TouchTracker& touches);
  // The tilt the script last set, if it set one (it holds until changed).
  std::optional<Vec3> tilt() const { return tilt_; }

 private:
  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;
  std::optional<Vec3> tilt_;
};

}  // namespace vortiga
