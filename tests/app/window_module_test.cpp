// What the executable loads: a headless run maps none of the window's, sound's,
// fonts' or pictures' libraries nor the HTTP client, and a window asked for
// without its module beside the executable ends with a clear error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/harness.h"

extern char** environ;

namespace vortiga {
namespace {

namespace fs = std::filesystem;

// The file names of the shared objects `binary` has mapped when it ends, read
// from /proc/PID/maps at the moment it exits (stopped there by ptrace, with
// every mapping still in place); `status` is its exit status. False if this
// system does not let a test trace its own child.
bool mappedAtExit(const std::string& binary, const std::vector<std::string>& args,
                  std::set<std::string>& mapped, int& status) {
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The leak check stops the process's threads with ptrace of its own, which
  // a traced process cannot: it is not what this test is about.
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) vars.emplace_back(*e);
  const char* asan = std::getenv("ASAN_OPTIONS");
  vars.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int raw = 0;
  if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return false;
  if (WIFEXITED(raw)) return false;  // not traced: it never ran the game
  // Stopped at its exec; from here on it stops once more, as it exits.
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  int signal = 0;
  for (;;) {
    ::ptrace(PTRACE_CONT, pid, nullptr, signal);
    if (::waitpid(pid, &raw, 0) != pid) return false;
    if (WIFEXITED(raw) || WIFSIGNALED(raw)) break;
    signal = 0;
    if (raw >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
      for (std::string line; std::getline(maps, line);) {
        const auto slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
          mapped.insert(line.substr(slash + 1));
      }
    } else if (WIFSTOPPED(raw) && WSTOPSIG(raw) != SIGTRAP) {
      signal = WSTOPSIG(raw);  // its own signals go on to it
    }
  }
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return true;
}

TEST(Executable, AHeadlessRunMapsNoneOfTheWindowsLibrariesNorTheHttpClient) {
  test::TempDir tmp;
  std::set<std::string> mapped;
  int status = -1;
  // Long enough to reach the play field, its sounds and its art.
  if (!mappedAtExit(VORTIGA_BINARY,
                    {"--headless", "--seconds", "20", "--data-dir", (tmp.path() / "d").string()},
                    mapped, status))
    GTEST_SKIP() << "this system does not let a test trace its child";
  EXPECT_EQ(status, 0);
  // It ran at all, with its own libraries.
  EXPECT_TRUE(std::any_of(mapped.begin(), mapped.end(),
                          [](const std::string& f) { return f.rfind("libc.so", 0) == 0; }));
  std::string all, unwanted;
  for (const auto& f : mapped) {
    all += f + " ";
    for (const char* window : {"libSDL2", "libvortiga_window", "libcurl", "libfreetype", "libX11",
                               "libpulse", "libasound"})
      if (f.rfind(window, 0) == 0) unwanted += f + " ";
  }
  EXPECT_EQ(unwanted, "") << "all it mapped: " << all;
  // The window's libraries bring some eighty more; a headless run needs a handful
  // (and the sanitizers' runtimes in that build).
  EXPECT_LE(mapped.size(), 16u) << all;
}

struct Outcome {
  int status;
  std::string err;
};

Outcome run(const fs::path& binary, const std::string& args, const fs::path& dir) {
  const auto errFile = dir / "stderr.txt";
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + binary.string() + "' " +
                          args + " 2> '" + errFile.string() + "' > /dev/null";
  const int raw = std::system(cmd.c_str());
  std::string said = test::fileText(errFile);
  fs::remove(errFile);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::move(said)};
}

// The executable alone in a folder of its own (a hard link where the file
// system allows it: the module is looked for beside the path it was started by).
fs::path executableAloneIn(const fs::path& dir) {
  const auto alone = dir / "bin" / "vortiga";
  fs::create_directories(alone.parent_path());
  std::error_code ec;
  fs::create_hard_link(VORTIGA_BINARY, alone, ec);
  if (ec) fs::copy_file(VORTIGA_BINARY, alone);
  return alone;
}

TEST(Executable, AWindowWithoutItsModuleEndsWithAClearErrorAndHeadlessStillRuns) {
  test::TempDir tmp;
  const auto alone = executableAloneIn(tmp.path());
  const auto module = alone.parent_path() / "libvortiga_window.so";
  const auto data = tmp.path() / "data";
  const std::string dd = " --data-dir '" + data.string() + "'";
  // Were the window to open after all, it would quit at once.
  std::ofstream(tmp.path() / "quit.txt") << "frame 1 quit\n";
  const std::string quit = " --script '" + (tmp.path() / "quit.txt").string() + "'";
  struct Case {
    const char* module;  // what lies beside the executable: nothing, or this text
    std::string args;
  } cases[] = {
      {nullptr, quit + dd},
      {nullptr, "--screenshot '" + (tmp.path() / "s.png").string() + "'" + dd},
      {"not a library", quit + dd},
  };
  for (const auto& c : cases) {
    fs::remove(module);
    if (c.module) std::ofstream(module) << c.module;
    const Outcome r = run(alone, c.args, tmp.path());
    EXPECT_EQ(r.status, 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("cannot open the game window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(module.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(data)) << c.args;  // it ends before anything is written
    EXPECT_FALSE(fs::exists(tmp.path() / "s.png"));
  }
  const Outcome headless = run(alone, "--headless --frames 60" + dd, tmp.path());
  EXPECT_EQ(headless.status, 0) << headless.err;
  EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));
}

}  // namespace
}  // namespace vortiga
