/*
 * Forks a child that reports lines through a pipe and collects them in the parent. The child sends
 * with reportLine; the parent calls read as often as it likes, then end, which kills, reaps and
 * drains. If the pipe or fork fails, pid_ stays unset and both calls do nothing.
 */
#include "support/reporting_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vortiga::test {

bool reportLine(int out, const std::string& line) {
  const std::string whole = line + "\n";
  return ::write(out, whole.data(), whole.size()) == static_cast<ssize_t>(whole.size());
}

ReportingChild::ReportingChild(const std::function<void(int out)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  // With the parent's write end closed, the child's death shows up as the end of the pipe.
  fd_ = fds[0];
  if (pid_ < 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

ReportingChild::~ReportingChild() {
  if (pid_ > 0) end();
}

void ReportingChild::read(Clock::time_point deadline, std::size_t enough) {
  char buffer[4096];
  // `enough` counts earlier lines too, and one chunk may carry the total past it.
  while (fd_ >= 0 && lines_.size() < enough) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return;
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    pending_.append(buffer, static_cast<std::size_t>(n));
    // Splits off complete lines and keeps the tail: "a\nb\nc" adds a and b and leaves c pending.
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      lines_.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 1);
    }
  }
}

bool ReportingChild::end() {
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // Marks the child as reaped, so a second call or the destructor cannot signal a reused pid.
  pid_ = -1;
  // The child is gone: what it wrote is all there, and then the end of the pipe.
  read(Clock::now() + std::chrono::seconds(5));
  ::close(fd_);
  fd_ = -1;
  // False when the child had already ended by itself.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace vortiga::test
