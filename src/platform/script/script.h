#pragma once
// The headless input script: one command per line, each at a frame or a time.
//
//   # a comment
//   frame 30 touch began 640 360        touch PHASE X Y [FINGER]; PHASE is
//   time 1.0 touch moved 640 500           began, moved, stationary or ended
//   frame 90 touch ended 640 500
//   frame 10 tilt 0.2                   accelerometer x [y [z]], held until changed
//   time 2.5 press Again                press the active control of that name
//   frame 5 load 1                      load a scene by build index or name
//   frame 600 quit
//
// Screen points are pixels from the bottom-left corner. `time S` means the
// first frame that begins at or after S seconds of real time (frame = ceil(S * 60)).
// Every number must be finite as the game keeps it (points and tilts as
// floats), and every frame number must fit a long long.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/services/log.h"

namespace vortiga {

struct ScriptCommand {
  enum class Kind { Touch, Tilt, Press, Load, Quit };
  long long frame = 0;
  Kind kind = Kind::Touch;
  int phase = 0;  // TouchPhase
  int finger = 0;
  Vec3 value;        // touch point (x, y) or tilt
  std::string text;  // control name or scene
  int line = 0;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits of a script: the file's size, and one line's length.
inline constexpr std::size_t kMaxScriptBytes = 64u << 20;
inline constexpr std::size_t kMaxScriptLine = 4096;

// Parses the whole script; throws ScriptError naming the line on the first bad
// one, with a short excerpt of it (bytes outside printable ASCII escaped).
std::vector<ScriptCommand> parseScript(const std::string& text, double frameRate = 60.0);

// The text of a script file: a regular file of at most kMaxScriptBytes.
// Throws ScriptError saying what is wrong for anything else at the path, or a
// read that fails (the caller names the file).
std::string readScriptFile(const std::filesystem::path& file);

// A whole frame number given in frames (rounded or not already): nothing when
// it is not a number, negative, or too large for a long long.
std::optional<long long> frameNumber(double frames);

}  // namespace vortiga
