#pragma once
// One game per data folder. Two processes on one folder would each read the
// stores at start and write back what they hold, undoing each other's
// purchases and progress; so a launch takes an advisory lock on a file in the
// folder and keeps it for the life of the process. The system lets the lock
// go when the process ends, however it ends (a kill -9 included), so a lock
// left by a dead launch never stands in the way of the next one.
#include <filesystem>
#include <string>

namespace vortiga {

class DataLock {
 public:
  enum class State {
    held,         // this process holds the folder
    taken,        // another process holds it: this one must not run
    unavailable,  // no lock can be had here (a read-only folder): the game runs on
  };

  // Makes the folder if it is missing and takes the lock on `lock` in it.
  explicit DataLock(const std::filesystem::path& dir);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  State state() const { return state_; }
  // Why the lock could not be had (unavailable), for the log.
  const std::string& problem() const { return problem_; }
  // The lock file's path.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  State state_ = State::unavailable;
  std::string problem_;
};

}  // namespace vortiga
