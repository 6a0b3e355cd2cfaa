/*
 * Drives the engine from a script with a fixed time per frame. Each step applies the commands that
 * are due, copies the touches into the input and then runs one frame, so a command takes effect in
 * the frame it is due.
 */
#include "platform/headless/headless.h"

#include <charconv>

#include "platform/services/log.h"

namespace vortiga {

HeadlessBackend::HeadlessBackend(Engine& engine, std::vector<ScriptCommand> script)
    : engine_(engine), script_(std::move(script)) {}

void applyScriptCommand(const ScriptCommand& c, Engine& engine, TouchTracker& touches, Vec3& tilt) {
  using K = ScriptCommand::Kind;
  switch (c.kind) {
    case K::Touch: {
      const Vec2 p{c.value.x, c.value.y};
      switch (static_cast<TouchPhase>(c.phase)) {
        case TouchPhase::Began:
          touches.begin(c.finger, p);
          break;
        case TouchPhase::Moved:
          touches.move(c.finger, p);
          break;
        case TouchPhase::Stationary:
          touches.hold(c.finger);
          break;
        default:
          // Any other phase value ends the touch.
          touches.end(c.finger, p);
      }
      break;
    }
    case K::Tilt:
      tilt = c.value;
      break;
    case K::Press:
      if (!engine.pressControl(c.text) && engine.services().log)
        engine.services().log->info("script line " + std::to_string(c.line) +
                                    ": no active control named \"" + c.text + "\"");
      break;
    case K::Load: {
      int index = 0;
      auto r = std::from_chars(c.text.data(), c.text.data() + c.text.size(), index);
      // The whole text must be a number that fits an int: "3" loads by index, "3b" by name.
      if (r.ec == std::errc() && r.ptr == c.text.data() + c.text.size())
        engine.loadScene(index);
      else
        engine.loadScene(c.text);
      break;
    }
    case K::Quit:
      engine.quit();
      break;
  }
}

void HeadlessBackend::step() {
  // Commands run in list order, and one for a later frame holds back those behind it.
  while (next_ < script_.size() && script_[next_].frame <= framesRun_)
    applyScriptCommand(script_[next_++], engine_, touches_, engine_.input().acceleration);
  touches_.snapshot(engine_.input().touches);
  engine_.frame(kFrameTime);
  ++framesRun_;
}

// The argument is a total since the start: run(10) after 4 frames runs 6 more, fewer on quit.
void HeadlessBackend::run(long long frames) {
  while (framesRun_ < frames && !engine_.quitRequested()) step();
}

}  // namespace vortiga
