/*
 * Checks the scheme of an address, then runs xdg-open on it and waits for it to exit; refusals and
 * failed starts are logged.
 */
#include "platform/services/browser_system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/services/log.h"

extern char** environ;

namespace vortiga {

void SystemBrowser::open(std::string_view url) {
  const std::string u(url);
  if (u.rfind("https://", 0) != 0 && u.rfind("http://", 0) != 0) {
    log_.info("not opening \"" + u + "\": only http and https addresses are opened");
    return;
  }
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(u.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log_.info("cannot start xdg-open to open a web page");
    return;
  }
  // xdg-open hands the address to the browser and exits at once.
  int status = 0;
  // Collects the child's exit status, so no zombie process is left.
  waitpid(pid, &status, 0);
}

}  // namespace vortiga
