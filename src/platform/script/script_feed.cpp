#include "platform/sdl/script_feed.h"

#include "platform/headless/headless.h"

namespace vortiga {

void ScriptFeed::feed(long long frame, Engine& engine, TouchTracker& touches) {
  while (next_ < script_.size() && script_[next_].frame <= frame) {
    const ScriptCommand& c = script_[next_++];
    // The script's tilt is held here: the window mixes it with the keys' tilt.
    Vec3 tilt = tilt_.value_or(Vec3{});
    applyScriptCommand(c, engine, touches, tilt);
    if (c.kind == ScriptCommand::Kind::Tilt) tilt_ = tilt;
  }
}

}  // namespace vortiga
