#include "platform/services/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vortiga {

DataLock::DataLock(const std::filesystem::path& dir) : path_(dir / "lock") {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Never follows a link, and never waits on a FIFO put at its place.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  // A read-only folder: a lock file made there earlier can still be locked.
  if (fd_ < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
    fd_ = ::open(path_.c_str(), O_RDONLY | kFlags);
  if (fd_ < 0) {
    problem_ = std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = "it is not a regular file";
  } else if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::held;
    return;
  } else if (errno == EWOULDBLOCK) {
    state_ = State::taken;
  } else {
    problem_ = std::strerror(errno);
  }
  ::close(fd_);
  fd_ = -1;
}

DataLock::~DataLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace vortiga
