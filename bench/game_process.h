#pragma once
// Runs the game's binary (or another program) as a process of its own, on the
// dummy drivers unless a display is there, and gives back what it wrote to
// stderr: the benchmarks that measure whole launches read their figures there.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace vortiga::bench {

// The game: VORTIGA_BINARY, else <build>/vortiga (the benchmark sits in <build>/bench).
inline std::string gameBinary() {
  if (const char* b = std::getenv("VORTIGA_BINARY")) return b;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "vortiga")
      .string();
}

struct Process {
  std::string err;     // all it wrote to stderr
  int status = -1;     // its exit status; -1 if it did not start or did not exit
  timespec started{};  // the monotonic clock at the spawn
  double wholeMs = -1;  // from the spawn to the exit
  double cpuMs = -1;    // the processor time it used, its own and the system's for it
};

// Runs `program` with `args` and `env` added to this process's environment,
// stdout to /dev/null, and waits for it to end.
inline Process runProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env) {
  Process out;
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  vars.insert(vars.end(), env.begin(), env.end());
  if (!std::getenv("SDL_AUDIODRIVER")) vars.emplace_back("SDL_AUDIODRIVER=dummy");
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY"))
    vars.emplace_back("SDL_VIDEODRIVER=dummy");
  std::vector<char*> envp, argv;
  for (auto& e : vars) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipefd[2];
  if (pipe(pipefd) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  clock_gettime(CLOCK_MONOTONIC, &out.started);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  if (rc == 0) {
    char buf[4096];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;)
      out.err.append(buf, static_cast<std::size_t>(n));
    int raw = 0;
    rusage usage{};
    wait4(pid, &raw, 0, &usage);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    out.wholeMs = static_cast<double>(end.tv_sec - out.started.tv_sec) * 1e3 +
                  static_cast<double>(end.tv_nsec - out.started.tv_nsec) / 1e6;
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto ms = [](const timeval& t) {
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    out.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  }
  close(pipefd[0]);
  return out;
}

}  // namespace vortiga::bench
