/*
 * Turns script text into commands ordered by frame. Each line is read as a moment, an action and
 * that action's own values, and moments given in seconds become frame numbers here, so the result
 * speaks only of frames. The number helpers accept a token only when all of it is a number. The
 * first bad line throws, so a caller gets the whole list or none of it.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/engine/input.h"

namespace vortiga {

namespace {
// The end pointer must reach the end of the token, so "1.5x" fails instead of reading as 1.5.
// from_chars also accepts "inf" and "nan", which the last test turns away.
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

bool toInteger(const std::string& s, long long& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// Takes the rest of the line and trims only its ends, so a control or scene name may have spaces
// inside it. Returns an empty string when nothing but blanks is left.
std::string restOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const auto b = rest.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = rest.find_last_not_of(" \t\r");
  return rest.substr(b, e - b + 1);
}
}  // namespace

std::vector<ScriptCommand> parseScript(const std::string& text, double frameRate) {
  std::vector<ScriptCommand> out;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const auto first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    // Always throws, so the code after a failed check can rely on the value it tested.
    auto fail = [&](const std::string& why) {
      throw ScriptError("script line " + std::to_string(lineNo) + ": " + why + ": \"" + raw + "\"");
    };
    std::istringstream in(raw);
    std::string when, at, action;
    in >> when >> at >> action;
    ScriptCommand c;
    c.line = lineNo;
    if (when == "frame") {
      long long f;
      if (!toInteger(at, f) || f < 0) fail("a frame is a whole number from 0");
      c.frame = f;
    } else if (when == "time") {
      double t;
      if (!toNumber(at, t) || t < 0) fail("a time is a number of seconds from 0");
      // Rounds up to the first frame at or after the time: at 60 frames a second, 1.01 s is 60.6
      // and gives frame 61. The small subtraction keeps a product a hair above a whole number from
      // slipping one frame later.
      c.frame = static_cast<long long>(std::ceil(t * frameRate - 1e-9));
    } else {
      fail("a line starts with \"frame N\" or \"time SECONDS\"");
    }
    if (action == "touch") {
      std::string phase, xs, ys, fs;
      in >> phase >> xs >> ys >> fs;
      static const char* phases[] = {"began", "moved", "stationary", "ended"};
      auto it = std::find(std::begin(phases), std::end(phases), phase);
      if (it == std::end(phases)) fail("touch takes began, moved, stationary or ended");
      c.kind = ScriptCommand::Kind::Touch;
      // The phase is stored as its position in the table, so "moved" gives 1; reordering the names
      // changes the numbers.
      c.phase = static_cast<int>(it - std::begin(phases));
      double x = 0, y = 0;
      if (!toNumber(xs, x) || !toNumber(ys, y)) fail("touch needs a screen point X Y");
      c.value = {static_cast<float>(x), static_cast<float>(y), 0};
      if (!fs.empty()) {
        long long f;
        if (!toInteger(fs, f) || f < 0 || f > 9) fail("a finger is a number from 0 to 9");
        c.finger = static_cast<int>(f);
      }
      std::string extra;
      if (in >> extra) fail("too many values");
    } else if (action == "tilt") {
      std::string v[3];
      in >> v[0] >> v[1] >> v[2];
      double d[3] = {0, 0, 0};
      // X must be there, while a missing Y or Z stays 0: "tilt 0.2" gives (0.2, 0, 0).
      for (int i = 0; i < 3; ++i)
        if ((i == 0 || !v[i].empty()) && !toNumber(v[i], d[i])) fail("tilt takes X [Y [Z]] in g");
      c.kind = ScriptCommand::Kind::Tilt;
      c.value = {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])};
      std::string extra;
      if (in >> extra) fail("too many values");
    } else if (action == "press") {
      c.kind = ScriptCommand::Kind::Press;
      c.text = restOf(in);
      if (c.text.empty()) fail("press needs a control name");
    } else if (action == "load") {
      c.kind = ScriptCommand::Kind::Load;
      c.text = restOf(in);
      if (c.text.empty()) fail("load needs a scene index or name");
    } else if (action == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
      if (!restOf(in).empty()) fail("quit takes nothing");
    } else {
      fail("unknown action \"" + action + "\" (touch, tilt, press, load, quit)");
    }
    out.push_back(std::move(c));
  }
  // The sort must be stable: commands for the same frame keep their order in the script, such as a
  // touch that begins and then moves.
  std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) {
    return a.frame < b.frame;
  });
  return out;
}

}  // namespace vortiga
