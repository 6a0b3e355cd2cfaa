/*
 * Turns parsed script commands into calls on the engine and the touch tracker. ScriptFeed walks
 * its sorted list once, handing each due command to the shared function, and holds the tilt itself
 * instead of writing it to the engine's input.
 */
#include "platform/script/script_feed.h"

#include <charconv>
#include <string>

#include "platform/services/log.h"

namespace vortiga {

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
      // The whole text must be an int to count as a build index: "12" loads scene 12, while "12a"
      // or a number too large for an int is taken as a name.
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

void ScriptFeed::feed(long long frame, Engine& engine, TouchTracker& touches) {
  // Commands for earlier frames are still applied if the caller skips some frame numbers.
  while (next_ < script_.size() && script_[next_].frame <= frame) {
    const ScriptCommand& c = script_[next_++];
    // The script's tilt is held here: the window mixes it with the keys' tilt.
    Vec3 tilt = tilt_.value_or(Vec3{});
    applyScriptCommand(c, engine, touches, tilt);
    // Kept only after a tilt command, so a touch or press alone leaves tilt() empty instead of
    // setting a level tilt.
    if (c.kind == ScriptCommand::Kind::Tilt) tilt_ = tilt;
  }
}

}  // namespace vortiga
