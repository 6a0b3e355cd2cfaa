#pragma once
// A VFS over the system's default SQLite one, the default for the process
// while it lives: every call goes through to the system's, and the hooks see
// each write or sync before it is made, each sync of a file once made (with
// the system's file, to read it) and each removal. One at a time.
#include <sqlite3.h>

#include <functional>
#include <string>

namespace vortiga::test {

class WrappingVfs {
 public:
  struct Hooks {
    std::function<void(const std::string& path, sqlite3_file* file)> synced;
    std::function<void(const std::string& path)> removed;
    // Before each write and each sync of any file the VFS opened.
    std::function<void()> writing;
  };
  explicit WrappingVfs(Hooks hooks);
  ~WrappingVfs();
  WrappingVfs(const WrappingVfs&) = delete;
  WrappingVfs& operator=(const WrappingVfs&) = delete;

  // The whole content of an open file of the system's VFS.
  static std::string contentOf(sqlite3_file* file);
};

}  // namespace vortiga::test
