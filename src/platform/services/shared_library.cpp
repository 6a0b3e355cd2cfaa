#include "platform/services/shared_library.h"

#include <dlfcn.h>

namespace vortiga {

namespace {
std::string lastError(const std::string& fallback) {
  const char* e = ::dlerror();
  return e ? e : fallback;
}
}  // namespace

SharedLibrary::SharedLibrary(const std::string& file) {
  // RTLD_LAZY: binding every function of the library and of all it needs at
  // once costs more than the start it is opened for.
  handle_ = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) problem_ = lastError("cannot open " + file);
}

void* SharedLibrary::address(const char* name) {
  if (!handle_) return nullptr;
  ::dlerror();
  void* a = ::dlsym(handle_, name);
  if (!a) problem_ = lastError(std::string("no ") + name);
  return a;
}

std::filesystem::path SharedLibrary::executableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace vortiga
