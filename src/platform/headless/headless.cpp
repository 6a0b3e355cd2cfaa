/*
 * Plays a script against the engine with no real clock: each step applies the commands due,
 * publishes the touches to the engine's input, then runs one frame of fixed length.
 */
#include "platform/headless/headless.h"

#include "platform/script/script_feed.h"
#include "platform/services/stop_signals.h"

namespace vortiga {

HeadlessBackend::HeadlessBackend(Engine& engine, std::vector<ScriptCommand> script)
    : engine_(engine), script_(std::move(script)) {}

void HeadlessBackend::step() {
  // Relies on the script being sorted by frame, as parseScript leaves it: the first later command
  // ends the loop.
  while (next_ < script_.size() && script_[next_].frame <= framesRun_)
    applyScriptCommand(script_[next_++], engine_, touches_, engine_.input().acceleration);
  touches_.snapshot(engine_.input().touches);
  engine_.frame(kFrameTime);
  ++framesRun_;
}

// The count is a total: run(4) then run(10) runs six more frames.
void HeadlessBackend::run(long long frames) {
  while (framesRun_ < frames && !engine_.quitRequested() && !stopRequested()) step();
}

}  // namespace vortiga
