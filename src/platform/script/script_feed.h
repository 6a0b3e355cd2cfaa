#pragma once
// Feeds an input script into a windowed run, frame by frame, as the headless
// backend does: touches, tilt, control presses, scene loads and quit.
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/headless/script.h"

namespace vortiga {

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
