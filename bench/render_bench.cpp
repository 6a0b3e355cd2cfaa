// The cost of the game's picture. The play field drawn by the software renderer
// at 1280x720, beside a bare SDL loop (clear and present only) on the same
// renderer in the same run, as a ratio; in memory, and in a real window when a
// video driver is there (SDL_VIDEODRIVER=dummy, or an X display). Then the real
// binary: time from its start to its first presented frame, and its peak
// resident memory while it plays.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_game.h"
#include "core/event_manager.h"
#include "game_process.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless.h"
#include "platform/sdl/offscreen.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/localization.h"
#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/memory_secure_store.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "platform/services/synth.h"
#include "player/controller_character.h"
#include "scenes/scenes.h"

extern char** environ;

namespace vortiga {
namespace {
using bench::Game;

// Wall time: the painter paints bands of the picture on worker threads too, so
// this thread's CPU time would leave their part out. The bare loop is timed
// on the same clock.
double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The figures are of a steady scene, the same in every run: the field played
// for ten seconds (the spawners have filled it by then), then the next twenty
// seconds timed, however many iterations the library would have chosen. (A
// longer run reaches the boss, at about a minute, whose large pictures are
// rasterised and then painted over most of the screen every frame: another
// scene, not this one's steady state.) A frame that rasterised a picture seen
// for the first time (a pickup, a friend) is left out of the figures and
// counted in `frames_left_out`: its cost is that picture's first sight, once a
// run, not the picture's.
constexpr int kWarmFrames = 600, kTimedFrames = 1200;
// The boss fight, timed the same way from the boss's arrival (a minute and a
// few seconds in) on: its large pictures over most of the screen.
constexpr int kBossWarmFrames = 3900;

// Each iteration runs a frame of the game, then times (in wall time) the scene's picture and a bare
// clear-and-present on the same renderer. range(0) hazards are kept on the field besides what the
// spawners release (a boss fight with allies and volleys is about 100 objects).
void pictureBesideBareLoop(benchmark::State& state, bool inWindow, int warmFrames = kWarmFrames) {
  Game game;
  OffscreenView view(1280, 720, inWindow);
  if (!view.ok()) {
    state.SkipWithError("no video driver for a window (set SDL_VIDEODRIVER=dummy or DISPLAY)");
    return;
  }
  game.engine->onSceneLoaded = [&view](Scene&) { view.sceneLoaded(); };
  game.start();
  bench::Crowd crowd(game, static_cast<std::size_t>(state.range(0)));
  for (int i = 0; i < warmFrames; ++i) {
    game.frame();
    crowd.topUp();
    view.observe(*game.engine);
    view.draw(*game.engine);
  }
  const std::size_t rastersBefore = view.artRasters();
  double picture = 0, bare = 0, painted = 0;
  int leftOut = 0;
  for (auto _ : state) {
    game.frame();
    crowd.topUp();
    view.observe(*game.engine);
    const std::size_t rasters = view.artRasters();
    const double t0 = wallSeconds();
    view.draw(*game.engine);
    const double t1 = wallSeconds();
    view.drawBare();
    const double t2 = wallSeconds();
    if (view.artRasters() != rasters) {
      ++leftOut;
      continue;
    }
    picture += t1 - t0;
    bare += t2 - t1;
    painted += static_cast<double>(view.paintedPixels());
  }
  const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations() - leftOut));
  state.counters["picture_us"] = picture / n * 1e6;
  state.counters["bare_us"] = bare / n * 1e6;
  state.counters["ratio"] = bare > 0 ? picture / bare : 0;
  state.counters["painted_share"] = painted / n / (1280.0 * 720.0);
  state.counters["objects"] = static_cast<double>(game.engine->scene()->objectCount());
  state.counters["svg_rasters"] = static_cast<double>(view.artRasters());
  state.counters["rasters_timed"] = static_cast<double>(view.artRasters() - rastersBefore);
  state.counters["frames_left_out"] = leftOut;
  // 1: the painter's own blitter drew (it matched SDL's blend at start), 0: SDL did.
  state.counters["blits"] = view.blits() ? 1 : 0;
  state.counters["text_renders_per_frame"] = static_cast<double>(view.textRenders()) /
                                             static_cast<double>(state.iterations() + warmFrames);
}

void BM_PlayFieldPictureInMemory(benchmark::State& state) {
  pictureBesideBareLoop(state, false);
}
BENCHMARK(BM_PlayFieldPictureInMemory)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_PlayFieldPictureInWindow(benchmark::State& state) {
  pictureBesideBareLoop(state, true);
}
BENCHMARK(BM_PlayFieldPictureInWindow)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_BossFightPictureInMemory(benchmark::State& state) {
  pictureBesideBareLoop(state, false, kBossWarmFrames);
}
BENCHMARK(BM_BossFightPictureInMemory)
    ->Arg(0)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

void BM_BossFightPictureInWindow(benchmark::State& state) {
  pictureBesideBareLoop(state, true, kBossWarmFrames);
}
BENCHMARK(BM_BossFightPictureInWindow)
    ->Arg(0)
    ->Iterations(kTimedFrames)
    ->Unit(benchmark::kMicrosecond);

// --- the real binary -------------------------------------------------------------

// The bare SDL start beside it (bench/peers/sdl_start.cpp).
std::string peerBinary() {
  if (const char* b = std::getenv("VORTIGA_PEER_BINARY")) return b;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "peer_sdl_start")
      .string();
}

struct Launch {
  double firstFrameMs = -1;
  double wholeMs = -1;  // from the spawn to the exit
  double peakMb = 0;
  int status = -1;
};

// Starts the game (or `program`) with `args`, on dummy drivers unless a display
// is there, and waits for it to end.
//
// Each launch first waits a quarter of a second: a process started at once
// after a window run had ended was found slowed for a tenth of a second or
// two (the bare SDL start's first frame 11 ms after another bare start, 27-62
// ms right after a window run, 12 ms 0.2 s after it), which made the launch
// after the game's look slow and the ratio flatter the game.
Launch launch(const std::vector<std::string>& args, const std::string& program = {}) {
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  Launch out;
  const bench::Process p = bench::runProcess(program.empty() ? bench::gameBinary() : program, args,
                                             {"VORTIGA_TRACE_STARTUP=1"});
  if (p.wholeMs < 0) return out;
  const std::string& err = p.err;
  const timespec start = p.started;
  out.wholeMs = p.wholeMs;
  out.status = p.status;
  // The game reports its own peak: wait4's would include this process's pages,
  // which the spawn shared with the child until its exec.
  if (const auto peak = err.find("peak-rss-kb "); peak != std::string::npos)
    out.peakMb =
        static_cast<double>(std::atoll(err.c_str() + peak + std::strlen("peak-rss-kb "))) / 1024.0;
  const auto at = err.find("first-frame-clock-ns ");
  if (at != std::string::npos) {
    const long long ns = std::atoll(err.c_str() + at + std::strlen("first-frame-clock-ns "));
    const long long started = static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec;
    out.firstFrameMs = static_cast<double>(ns - started) / 1e6;
  }
  return out;
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("vortiga-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A launch that shows its first frame and quits, beside the bare SDL start,
// launched in turn with it; the ratio is of the medians of warm launches. The
// first launch fills the art cache in the data folder, as a player's first
// start does; `first_launch_ms` is that one (cold).
void BM_StartToFirstFrame(benchmark::State& state) {
  TempDir dir;
  std::ofstream(dir.path / "quit.txt") << "frame 1 quit\n";
  const std::vector<std::string> args{"--data-dir", (dir.path / "data").string(), "--script",
                                      (dir.path / "quit.txt").string()};
  const Launch cold = launch(args);
  std::vector<double> ours, peer;
  double peak = 0, peerPeak = 0;
  for (auto _ : state) {
    const Launch l = launch(args);
    const Launch p = launch({}, peerBinary());
    if (l.status != 0 || l.firstFrameMs < 0 || p.status != 0 || p.firstFrameMs < 0) {
      state.SkipWithError("the game or the bare SDL start did not start (no video driver?)");
      return;
    }
    ours.push_back(l.firstFrameMs);
    peer.push_back(p.firstFrameMs);
    peak = std::max(peak, l.peakMb);
    peerPeak = std::max(peerPeak, p.peakMb);
  }
  state.counters["first_launch_ms"] = cold.firstFrameMs;
  state.counters["first_frame_ms"] = median(ours);
  state.counters["sdl_first_frame_ms"] = median(peer);
  state.counters["ratio"] = median(ours) / std::max(1e-9, median(peer));
  state.counters["peak_rss_mb"] = peak;
  state.counters["sdl_peak_rss_mb"] = peerPeak;
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

// A whole --screenshot process (start, a second of play, the PNG, exit)
// beside the bare SDL start's whole process, launched in turn. The ratio
// is of warm launches (the art cache filled); `first_screenshot_ms` is the
// first one, into an empty data folder.
void BM_ScreenshotBesideSdlStart(benchmark::State& state) {
  TempDir dir;
  const std::vector<std::string> args{"--data-dir", (dir.path / "data").string(), "--screenshot",
                                      (dir.path / "shot.png").string()};
  const Launch cold = launch(args);  // fills the art cache
  launch(args);  // the first launch was the player's first: the menu follows from the second
  std::vector<double> ours, peer;
  for (auto _ : state) {
    const Launch l = launch(args);
    const Launch p = launch({}, peerBinary());
    if (l.status != 0 || p.status != 0) {
      state.SkipWithError("the game or the bare SDL start did not run (no video driver?)");
      return;
    }
    ours.push_back(l.wholeMs);
    peer.push_back(p.wholeMs);
  }
  state.counters["first_screenshot_ms"] = cold.wholeMs;
  state.counters["screenshot_ms"] = median(ours);
  state.counters["sdl_start_ms"] = median(peer);
  state.counters["ratio"] = median(ours) / std::max(1e-9, median(peer));
}
BENCHMARK(BM_ScreenshotBesideSdlStart)->Unit(benchmark::kMillisecond)->Iterations(15);

// A window run that quits two frames after its first (its sound opened after
// the first frame, as always): from the end of its last frame to the
// process's exit, which takes in the window's closing and the stores' last
// writes.
// `quit_ms` is the median of the launches, `quit_ms_max` the longest.
void BM_QuitAfterLastFrame(benchmark::State& state) {
  TempDir dir;
  std::ofstream(dir.path / "quit.txt") << "frame 2 quit\n";
  const std::vector<std::string> args{"--data-dir", (dir.path / "data").string(), "--script",
                                      (dir.path / "quit.txt").string()};
  launch(args);  // the first launch makes the stores and the art cache
  std::vector<double> quit;
  for (auto _ : state) {
    const bench::Process p =
        bench::runProcess(bench::gameBinary(), args, {"VORTIGA_TRACE_STARTUP=1"});
    const auto at = p.err.find("last-frame-clock-ns ");
    if (p.status != 0 || at == std::string::npos) {
      state.SkipWithError("the game did not run (no video driver?)");
      return;
    }
    const long long last = std::atoll(p.err.c_str() + at + std::strlen("last-frame-clock-ns "));
    const double exitNs = static_cast<double>(p.started.tv_sec) * 1e9 +
                          static_cast<double>(p.started.tv_nsec) + p.wholeMs * 1e6;
    quit.push_back((exitNs - static_cast<double>(last)) / 1e6);
  }
  state.counters["quit_ms"] = median(quit);
  state.counters["quit_ms_max"] = *std::max_element(quit.begin(), quit.end());
}
BENCHMARK(BM_QuitAfterLastFrame)->Unit(benchmark::kMillisecond)->Iterations(15);

// A first launch playing its tutorial run for eight seconds, with music: a
// fresh data folder, so every picture is rasterised (and the art cache filled)
// as it plays.
void BM_PeakMemoryWhilePlaying(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    TempDir dir;
    std::ofstream(dir.path / "play.txt") << "time 1 touch began 300 360\n"
                                            "time 1.2 touch moved 300 500\n"
                                            "time 2 touch ended 300 500\n"
                                            "time 8 quit\n";
    const Launch l = launch(
        {"--data-dir", (dir.path / "data").string(), "--script", (dir.path / "play.txt").string()});
    if (l.status != 0) {
      state.SkipWithError("the game did not run (no video driver?)");
      return;
    }
    peak = std::max(peak, l.peakMb);
  }
  state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_PeakMemoryWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vortiga

BENCHMARK_MAIN();
