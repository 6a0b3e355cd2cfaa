// The whole headless process, from the spawn to the exit (the loader, the
// start, the frames, the exit), launched in turn with the bare SDL start
// (bench/peers/sdl_start.cpp). BM_TenMinutesOfPlay plays: a later launch
// given a script (play_script.h) that steers, fires the skill, presses Again
// after each death and meets the bosses, 600 s of game frames; each launch
// gets a fresh copy of a data folder that a first launch made.
// BM_TenIdleMinutes is `vortiga --headless --seconds 600` with no script:
// with argument 0 each launch gets a fresh data folder, so every one is a
// player's first (the stores made, the tutorial, whose cloud dies at once,
// then the death screen, standing still); with 1 every launch reuses one
// folder a first launch made, as a player's later launches do (the stores
// opened, ten minutes of the menu).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game_process.h"
#include "play_script.h"

namespace vortiga {
namespace {

std::string peerBinary() {
  if (const char* b = std::getenv("VORTIGA_PEER_BINARY")) return b;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "peer_sdl_start")
      .string();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A figure the game wrote to stderr as "NAME VALUE"; -1 if it wrote none.
long long traced(const std::string& err, const char* name) {
  const std::string key = std::string(name) + " ";
  const auto at = err.find(key);
  return at == std::string::npos ? -1 : std::atoll(err.c_str() + at + key.size());
}

// The launches of a benchmark, each of the game followed by one of the bare
// SDL start, and what is reported of them. x_real_time: the ten game minutes
// over the process's wall time (the median launch). process_ms and
// sdl_start_ms are the medians of the two programs, ratio theirs. frames_ms
// is what the game's own clock says its 36,000 frames took inside the
// process, outside_frames_ms the rest of the same launch (the loader, the
// services, the boot, the exit), start_ms from the spawn to the first frame;
// cpu_ms the processor time the launch used (its own and the system's for it:
// what is left when its waits, on the disk for one, are taken out), and
// x_real_time_cpu the 600 s over it.
struct Launches {
  std::vector<double> whole, peer, frames, outside, start, cpu;

  // Runs the bare SDL start after the game's launch `p`; false (the benchmark
  // told why) if either did not run.
  bool add(benchmark::State& state, const bench::Process& p) {
    const bench::Process q = bench::runProcess(peerBinary(), {}, {});
    const long long framesNs = traced(p.err, "frames-ns");
    const long long firstNs = traced(p.err, "first-frame-clock-ns");
    if (p.status != 0 || q.status != 0 || framesNs < 0 || firstNs < 0) {
      state.SkipWithError("the game or the bare SDL start did not run");
      return false;
    }
    state.SetIterationTime(p.wholeMs / 1e3);
    whole.push_back(p.wholeMs);
    peer.push_back(q.wholeMs);
    frames.push_back(static_cast<double>(framesNs) / 1e6);
    outside.push_back(p.wholeMs - static_cast<double>(framesNs) / 1e6);
    const long long spawnNs =
        static_cast<long long>(p.started.tv_sec) * 1000000000LL + p.started.tv_nsec;
    start.push_back(static_cast<double>(firstNs - spawnNs) / 1e6);
    cpu.push_back(p.cpuMs);
    return true;
  }

  void report(benchmark::State& state) const {
    if (whole.empty()) return;
    const double ms = median(whole);
    state.counters["x_real_time"] = 600e3 / ms;
    state.counters["process_ms"] = ms;
    state.counters["sdl_start_ms"] = median(peer);
    state.counters["ratio"] = ms / std::max(1e-9, median(peer));
    state.counters["frames_ms"] = median(frames);
    state.counters["outside_frames_ms"] = median(outside);
    state.counters["start_ms"] = median(start);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["x_real_time_cpu"] = 600e3 / std::max(1e-9, median(cpu));
  }
};

void BM_TenIdleMinutes(benchmark::State& state) {
  std::random_device rd;
  const auto root =
      std::filesystem::temp_directory_path() / ("vortiga-process-bench-" + std::to_string(rd()));
  const bool later = state.range(0) == 1;
  auto launch = [](const std::filesystem::path& data, const char* seconds) {
    return bench::runProcess(bench::gameBinary(),
                             {"--headless", "--seconds", seconds, "--data-dir", data.string()},
                             {"VORTIGA_TRACE_STARTUP=1"});
  };
  if (later && launch(root / "later", "1").status != 0) {
    state.SkipWithError("the first launch did not run");
    return;
  }
  Launches launches;
  int n = 0;
  for (auto _ : state) {
    const auto data = later ? root / "later" : root / std::to_string(n++);
    if (!launches.add(state, launch(data, "600"))) break;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  launches.report(state);
}
BENCHMARK(BM_TenIdleMinutes)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Ten minutes of play, reported as above (its wall time holds the waits on
// the disk for the saves of each death; cpu_ms does not).
void BM_TenMinutesOfPlay(benchmark::State& state) {
  std::random_device rd;
  const auto root =
      std::filesystem::temp_directory_path() / ("vortiga-play-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(root);
  const auto script = root / "play.txt";
  std::ofstream(script) << bench::playScript(600);
  const auto made = root / "made";
  if (bench::runProcess(bench::gameBinary(),
                        {"--headless", "--seconds", "1", "--data-dir", made.string()}, {})
          .status != 0) {
    state.SkipWithError("the first launch did not run");
    return;
  }
  Launches launches;
  for (auto _ : state) {
    const auto data = root / "data";
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::copy(made, data, std::filesystem::copy_options::recursive, ec);
    if (!launches.add(state, bench::runProcess(bench::gameBinary(),
                                               {"--headless", "--seconds", "600", "--script",
                                                script.string(), "--data-dir", data.string()},
                                               {"VORTIGA_TRACE_STARTUP=1"})))
      break;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  launches.report(state);
}
BENCHMARK(BM_TenMinutesOfPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace vortiga

BENCHMARK_MAIN();
