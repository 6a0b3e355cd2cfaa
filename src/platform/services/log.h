#pragma once
// The engine's diagnostic log: one line per message. Never given secrets.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vortiga {

class Log {
 public:
  // Lines go to stderr unless a sink is set (tests capture them).
  void info(std::string_view line);
  void setSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
  void setQuiet(bool quiet) { quiet_ = quiet; }

 private:
  std::function<void(std::string_view)> sink_;
  bool quiet_ = false;
};

// The start of `text` from outside (a file, a setting) for a message, at most
// `max` characters, bytes outside printable ASCII (and backslash and double
// quote) written as \xNN, "..." when cut: a line break, a terminal escape or
// a NUL never reaches the log as such.
std::string excerpt(std::string_view text, std::size_t max = 60);

}  // namespace vortiga
