#pragma once
// A child process that reports on a pipe, a line a report: the crash tests'
// children write or save in a loop and report each write once it has returned,
// while the parent reads the reports and kills the child at a moment it picks.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vortiga::test {

// One short write to a pipe is atomic: the parent never sees half a line.
// Whether the whole line went.
bool reportLine(int out, const std::string& line);

class ReportingChild {
 public:
  using Clock = std::chrono::steady_clock;

  // Forks; the child (killed with its parent) runs `body` with the pipe's
  // write end and ends there.
  explicit ReportingChild(const std::function<void(int out)>& body);
  ~ReportingChild();
  ReportingChild(const ReportingChild&) = delete;
  ReportingChild& operator=(const ReportingChild&) = delete;

  // Whether the fork and the pipe could be had.
  bool started() const { return pid_ > 0; }
  // Reads whole lines until `deadline`, the end of the pipe, or `enough`
  // lines in all.
  void read(Clock::time_point deadline, std::size_t enough = SIZE_MAX);
  // Kills the child (if it still runs), waits for it and reads what it
  // reported before it died; whether the kill ended it.
  bool end();
  // The reports so far, without their line ends.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace vortiga::test
