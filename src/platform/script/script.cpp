#include "platform/script/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/engine/input.h"

namespace vortiga {

namespace {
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

// A number the game keeps as a float: finite as a float too.
bool toFloat(const std::string& s, float& out) {
  double d;
  if (!toNumber(s, d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
  out = static_cast<float>(d);
  return true;
}

// The words of a line as a stream's `>>` reads them: runs of anything but the
// C locale's white space. Once a word is missing, none is read any more. (A
// stream for each line took most of a long script's reading.)
class Words {
 public:
  explicit Words(std::string_view line) : line_(line) {}
  Words& operator>>(std::string& out) {
    while (pos_ < line_.size() && isSpace(line_[pos_])) ++pos_;
    if (failed_ || pos_ == line_.size()) {
      failed_ = true;
      return *this;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !isSpace(line_[pos_])) ++pos_;
    out.assign(line_.substr(start, pos_ - start));
    return *this;
  }
  explicit operator bool() const { return !failed_; }
  // What is left after the words read (nothing once one was missing).
  std::string_view rest() const { return failed_ ? std::string_view() : line_.substr(pos_); }

 private:
  static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }
  std::string_view line_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

std::string restOf(const Words& in) {
  const std::string_view rest = in.rest();
  const auto b = rest.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = rest.find_last_not_of(" \t\r");
  return std::string(rest.substr(b, e - b + 1));
}
}  // namespace

std::optional<long long> frameNumber(double frames) {
  // 2^63, exactly as a double: every double below it converts to a long long.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(frames >= 0) || !(frames < kLimit)) return std::nullopt;
  return static_cast<long long>(frames);
}

std::string readScriptFile(const std::filesystem::path& file) {
  // Non-blocking, so a FIFO fails here instead of holding the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ScriptError(std::string("cannot be read: ") + std::strerror(errno));
  struct stat st {};
  std::string problem;
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes) {
    problem = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
  } else {
    // Read to the end whatever the size said (it may grow, or be a file whose
    // size the kernel does not know), and no further than one chunk past the cap.
    char chunk[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
      if (text.size() > kMaxScriptBytes) {
        problem = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        break;
      }
    }
  }
  ::close(fd);
  if (!problem.empty()) throw ScriptError(problem);
  return text;
}

namespace {

// One line of the script, for its errors: they name it and quote a short
// excerpt of it.
struct Line {
  const std::string& raw;
  int number;
  [[noreturn]] void fail(const std::string& why) const {
    throw ScriptError("script line " + std::to_string(number) + ": " + why + ": \"" + excerpt(raw) +
                      "\"");
  }
};

// The frame a command is due before: "frame N" or "time SECONDS".
long long dueFrame(const Line& line, const std::string& when, const std::string& at,
                   double frameRate) {
  if (when == "frame") {
    long long f;
    if (!toInteger(at, f) || f < 0) line.fail("a frame is a whole number from 0");
    return f;
  }
  if (when == "time") {
    double t;
    if (!toNumber(at, t) || t < 0) line.fail("a time is a number of seconds from 0");
    const auto f = frameNumber(std::ceil(t * frameRate - 1e-9));
    if (!f) line.fail("a time is too large: its frame number does not fit");
    return *f;
  }
  line.fail("a line starts with \"frame N\" or \"time SECONDS\"");
}

// The line's last value has been read.
void noMore(const Line& line, Words& in) {
  std::string extra;
  if (in >> extra) line.fail("too many values");
}

// touch PHASE X Y [FINGER]
void readTouch(const Line& line, Words& in, ScriptCommand& c) {
  std::string phase, xs, ys, fs;
  in >> phase >> xs >> ys >> fs;
  static const char* phases[] = {"began", "moved", "stationary", "ended"};
  auto it = std::find(std::begin(phases), std::end(phases), phase);
  if (it == std::end(phases)) line.fail("touch takes began, moved, stationary or ended");
  c.kind = ScriptCommand::Kind::Touch;
  c.phase = static_cast<int>(it - std::begin(phases));
  float x = 0, y = 0;
  if (!toFloat(xs, x) || !toFloat(ys, y)) line.fail("touch needs a screen point X Y");
  c.value = {x, y, 0};
  if (!fs.empty()) {
    long long f;
    if (!toInteger(fs, f) || f < 0 || f > 9) line.fail("a finger is a number from 0 to 9");
    c.finger = static_cast<int>(f);
  }
  noMore(line, in);
}

// tilt X [Y [Z]]
void readTilt(const Line& line, Words& in, ScriptCommand& c) {
  std::string v[3];
  in >> v[0] >> v[1] >> v[2];
  float d[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if ((i == 0 || !v[i].empty()) && !toFloat(v[i], d[i])) line.fail("tilt takes X [Y [Z]] in g");
  c.kind = ScriptCommand::Kind::Tilt;
  c.value = {d[0], d[1], d[2]};
  noMore(line, in);
}

// What the command does, and its values.
void readAction(const Line& line, const std::string& action, Words& in, ScriptCommand& c) {
  if (action == "touch") {
    readTouch(line, in, c);
  } else if (action == "tilt") {
    readTilt(line, in, c);
  } else if (action == "press") {
    c.kind = ScriptCommand::Kind::Press;
    c.text = restOf(in);
    if (c.text.empty()) line.fail("press needs a control name");
  } else if (action == "load") {
    c.kind = ScriptCommand::Kind::Load;
    c.text = restOf(in);
    if (c.text.empty()) line.fail("load needs a scene index or name");
  } else if (action == "quit") {
    c.kind = ScriptCommand::Kind::Quit;
    if (!restOf(in).empty()) line.fail("quit takes nothing");
  } else {
    line.fail("unknown action \"" + excerpt(action, 20) + "\" (touch, tilt, press, load, quit)");
  }
}

}  // namespace

std::vector<ScriptCommand> parseScript(const std::string& text, double frameRate) {
  std::vector<ScriptCommand> out;
  std::string raw;
  int lineNo = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t newline = text.find('\n', from);
    const std::size_t end = newline == std::string::npos ? text.size() : newline;
    raw.assign(text, from, end - from);
    from = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const Line line{raw, lineNo};
    if (raw.size() > kMaxScriptLine)
      line.fail("a line is at most " + std::to_string(kMaxScriptLine) + " characters");
    const auto first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    Words in(raw);
    std::string when, at, action;
    in >> when >> at >> action;
    ScriptCommand c;
    c.line = lineNo;
    c.frame = dueFrame(line, when, at, frameRate);
    readAction(line, action, in, c);
    out.push_back(std::move(c));
  }
  std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) {
    return a.frame < b.frame;
  });
  return out;
}

}  // namespace vortiga
