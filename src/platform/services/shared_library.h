#pragma once
// A shared library opened while the game runs, for what only some runs use:
// the game window (the SDL libraries behind it) and the HTTP client of the time
// page. A headless run then maps neither. An opened library stays for the whole
// process, also once this object is gone: code of it may still run at exit
// (handlers it registered).
#include <filesystem>
#include <string>

namespace vortiga {

class SharedLibrary {
 public:
  // Opens `file`: a path, or a library's name (libcurl.so.4) looked up where
  // the system keeps its libraries. Symbols are bound when first called, as
  // for the libraries the executable names itself.
  explicit SharedLibrary(const std::string& file);

  bool ok() const { return handle_ != nullptr; }
  // Why it could not be opened, or why the last symbol asked for is not there.
  const std::string& problem() const { return problem_; }

  // The function `name` of the library as a `F*`; null (and problem() says so)
  // if the library has none.
  template <class F>
  F* function(const char* name) {
    return reinterpret_cast<F*>(address(name));
  }

  // The folder of the running executable (from /proc/self/exe); empty if the
  // system does not say.
  static std::filesystem::path executableDir();

 private:
  void* address(const char* name);

  void* handle_ = nullptr;
  std::string problem_;
};

}  // namespace vortiga
