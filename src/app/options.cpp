/*
 * Turns the command line into an Options value, or throws UsageError with a text fit for the
 * player. Each argument is matched in turn and its value, if it takes one, is converted strictly
 * by the small helpers. Rules between options are checked only after the loop, so the order in
 * which flags are given does not matter.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

#include "platform/script/script.h"

namespace vortiga {

const char* usageText() {
  return "usage: vortiga [options]\n"
         "\n"
         "  (no options)          open the game window\n"
         "  --headless            run without a window at a fixed 1/60 s frame\n"
         "  --seconds S           headless: run S seconds of real time (default 10)\n"
         "  --frames N            headless: run N frames\n"
         "  --seed N              seed of the game's random source (default: from the clock;\n"
         "                        headless and screenshots default to 1)\n"
         "  --data-dir DIR        keep preferences, the secure store, settings.json and the\n"
         "                        analytics log in DIR instead of the XDG directories\n"
         "  --script FILE         feed input from FILE (format in README.md)\n"
         "  --dump-state FILE     headless: write the final state as JSON to FILE\n"
         "  --screenshot FILE     render with the software renderer and write a PNG to FILE\n"
         "  --after S             with --screenshot: after S seconds of game time (default 1)\n"
         "  --fullscreen          start the window in fullscreen\n"
         "  --debug               show the diagnostic controls (the play field's Die)\n"
         "  --size WxH            window size (default 1280x720)\n"
         "  --help                print this text\n";
}

namespace {
// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves ptr short of the end and is refused. A leading space or plus sign, a value too
// large for T, and a minus sign for an unsigned T fail as well.
template <class T>
T number(const std::string& flag, const std::string& v) {
  T out{};
  const char* end = v.data() + v.size();
  auto r = std::from_chars(v.data(), end, out);
  if (v.empty() || r.ec != std::errc() || r.ptr != end)
    throw UsageError("option " + flag + " needs a number, not \"" + v + "\"");
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars also reads "inf" and "nan" as floating-point values, so these have to be refused
    // separately.
    if (!std::isfinite(out) || out < 0)
      throw UsageError("option " + flag + " needs a number from 0");
  }
  return out;
}

// Seconds of game time at 60 frames a second, whose frame count must fit.
double seconds(const std::string& flag, const std::string& v) {
  const double s = number<double>(flag, v);
  // For example, 2.5 seconds makes 150 frames; rounding comes first so that the check sees a whole
  // frame count.
  if (!frameNumber(std::round(s * 60.0)))
    throw UsageError("option " + flag + " is too large: its frame count does not fit");
  return s;
}

// A path: never empty (an empty one would quietly mean something else).
const std::string& path(const std::string& flag, const std::string& v) {
  if (v.empty()) throw UsageError("option " + flag + " needs a path, not an empty text");
  return v;
}

// The largest side of a window or a picture.
constexpr int kMaxSide = 8192;
}  // namespace

// A flag given twice keeps its last value. Help does not end the parsing, so a mistake after
// --help is still reported as an error.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it again as a flag. The reference a stays
    // bound to the flag itself. The next argument is taken whatever it looks like: "--script
    // --debug" means a script file named "--debug".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds") {
      o.seconds = seconds(a, value());
    } else if (a == "--frames") {
      const auto n = number<long long>(a, value());
      // The signed type lets "-5" through the conversion, and the sign check in number covers
      // floating-point types only.
      if (n < 0) throw UsageError("option --frames needs a whole number from 0");
      o.frames = n;
    } else if (a == "--seed") {
      o.seed = number<unsigned long long>(a, value());
    } else if (a == "--data-dir") {
      o.dataDir = path(a, value());
    } else if (a == "--script") {
      o.script = path(a, value());
    } else if (a == "--dump-state") {
      o.dumpState = path(a, value());
    } else if (a == "--screenshot") {
      o.screenshot = path(a, value());
    } else if (a == "--after") {
      o.after = seconds(a, value());
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--debug") {
      o.debug = true;
    } else if (a == "--size") {
      const std::string& v = value();
      // Split at the first x: "800x600" gives x = 3, then 800 and 600. A missing side is an empty
      // text and a second x stays in the height, so number refuses both.
      const auto x = v.find('x');
      if (x == std::string::npos)
        throw UsageError("option --size takes WIDTHxHEIGHT, not \"" + v + "\"");
      o.width = number<int>(a, v.substr(0, x));
      o.height = number<int>(a, v.substr(x + 1));
      if (o.width < 160 || o.height < 90) throw UsageError("option --size is at least 160x90");
      if (o.width > kMaxSide || o.height > kMaxSide)
        throw UsageError("option --size is at most " + std::to_string(kMaxSide) + "x" +
                         std::to_string(kMaxSide));
    } else {
      throw UsageError("unknown option \"" + a + "\" (see --help)");
    }
  }
  // These tests ask whether an option was given, not what it holds: "--frames 0" counts as given.
  if (o.seconds && o.frames) throw UsageError("give --seconds or --frames, not both");
  if (!o.headless && (o.seconds || o.frames || !o.dumpState.empty()))
    throw UsageError(o.screenshot.empty()
                         ? "--seconds, --frames and --dump-state need --headless"
                         : "--seconds, --frames and --dump-state need --headless; a screenshot "
                           "is taken --after SECONDS");
  // Together with the next check this also keeps --after out of headless runs.
  if (o.after && o.screenshot.empty()) throw UsageError("--after needs --screenshot");
  if (o.headless && !o.screenshot.empty())
    throw UsageError("--screenshot does not go with --headless");
  return o;
}

}  // namespace vortiga
