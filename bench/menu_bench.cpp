// The menu's cost beside the play field's, and the longest frames of a minute
// of play in the window.
//
// BM_MenuFrameBesideThePlayField: the menu with every panel built and the
// settings panel open, and the play field after ten seconds of play, each run a
// frame and drawn by the software renderer at 1280x720, in turn, in one run.
// The counters give each frame's CPU time (the engine's frame and the picture)
// and the menu's share of the play field's.
//
// BM_AMinuteOfWindowPlay: the real binary in a window (SDL's dummy driver
// where there is no display) for 60 s: the menu's first music, the settings
// panel, then a run with the play field's music; its frame-time overlay logs
// every frame longer than 25 ms and the longest of each scene, the frame that
// begins each scene (and carries its build) apart.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_game.h"
#include "economy/time.h"
#include "game_process.h"
#include "platform/sdl/offscreen.h"

extern char** environ;

namespace vortiga {
namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A game and its picture; the frame's CPU time is the engine's frame and the draw.
struct Shown {
  bench::Game game;
  OffscreenView view;
  Shown() : Shown(false, {}) {}
  // In a window (SDL's dummy driver where there is no display), with an art cache.
  Shown(bool inWindow, const std::filesystem::path& artCache)
      : view(1280, 720, inWindow, artCache) {
    game.engine->onSceneLoaded = [this](Scene&) { view.sceneLoaded(); };
  }
  double drawn = 0;  // the picture's part of the last frame
  double frame() {
    const double t0 = cpuSeconds();
    game.frame();
    view.observe(*game.engine);
    const double t1 = cpuSeconds();
    view.draw(*game.engine);
    const double t2 = cpuSeconds();
    drawn = t2 - t1;
    return t2 - t0;
  }
};

// The software renderer paints only what changed, and all of the picture every
// two seconds: those whole pictures are counted apart.
void tally(const Shown& s, double& full, int& fulls, double& part, int& parts) {
  if (s.view.paintedPixels() >= 1280LL * 720) {
    full += s.drawn;
    ++fulls;
  } else {
    part += s.drawn;
    ++parts;
  }
}

void BM_MenuFrameBesideThePlayField(benchmark::State& state) {
  Shown menu, field;
  if (!menu.view.ok() || !field.view.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  menu.game.engine->start(1);
  menu.frame();
  menu.game.engine->pressControl("Settings");
  field.game.start();
  for (int i = 0; i < 600; ++i) {
    menu.frame();
    field.frame();
  }
  double menuTime = 0, fieldTime = 0, menuWorst = 0, fieldWorst = 0;
  double menuPainted = 0, fieldPainted = 0, menuDraw = 0, fieldDraw = 0;
  double menuFull = 0, menuPart = 0, fieldFull = 0, fieldPart = 0;
  int menuFulls = 0, menuParts = 0, fieldFulls = 0, fieldParts = 0;
  const std::size_t menuRasters = menu.view.artRasters(), fieldRasters = field.view.artRasters();
  for (auto _ : state) {
    const double m = menu.frame();
    menuDraw += menu.drawn;
    menuPainted += static_cast<double>(menu.view.paintedPixels());
    tally(menu, menuFull, menuFulls, menuPart, menuParts);
    const double f = field.frame();
    fieldDraw += field.drawn;
    fieldPainted += static_cast<double>(field.view.paintedPixels());
    tally(field, fieldFull, fieldFulls, fieldPart, fieldParts);
    menuTime += m;
    fieldTime += f;
    menuWorst = std::max(menuWorst, m);
    fieldWorst = std::max(fieldWorst, f);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["menu_us"] = menuTime / n * 1e6;
  state.counters["field_us"] = fieldTime / n * 1e6;
  state.counters["menu_share"] = fieldTime > 0 ? menuTime / fieldTime : 0;
  state.counters["menu_worst_us"] = menuWorst * 1e6;
  state.counters["field_worst_us"] = fieldWorst * 1e6;
  state.counters["menu_painted_share"] = menuPainted / n / (1280.0 * 720.0);
  state.counters["field_painted_share"] = fieldPainted / n / (1280.0 * 720.0);
  state.counters["menu_draw_us"] = menuDraw / n * 1e6;
  state.counters["field_draw_us"] = fieldDraw / n * 1e6;
  state.counters["menu_full_us"] = menuFull / std::max(1, menuFulls) * 1e6;
  state.counters["menu_part_us"] = menuPart / std::max(1, menuParts) * 1e6;
  state.counters["field_full_us"] = fieldFull / std::max(1, fieldFulls) * 1e6;
  state.counters["field_part_us"] = fieldPart / std::max(1, fieldParts) * 1e6;
  state.counters["menu_fulls"] = menuFulls;
  state.counters["field_fulls"] = fieldFulls;
  state.counters["menu_svg_rasters"] = static_cast<double>(menu.view.artRasters() - menuRasters);
  state.counters["field_svg_rasters"] =
      static_cast<double>(field.view.artRasters() - fieldRasters);
  state.counters["menu_objects"] =
      static_cast<double>(menu.game.engine->scene()->objectCount());
  const GameObject* open = menu.game.engine->scene()->find("SettingsPanel");
  if (!open || !open->activeInHierarchy()) state.SkipWithError("the settings panel did not open");
}
BENCHMARK(BM_MenuFrameBesideThePlayField)->Unit(benchmark::kMicrosecond);

// The frames in which something new is first drawn: each panel opening, and
// a change of language with the settings panel open (every caption set anew).
void BM_MenuFirstFrames(benchmark::State& state) {
  double worstOpen = 0, worstLanguage = 0;
  for (auto _ : state) {
    Shown menu;
    menu.game.engine->start(1);
    for (int i = 0; i < 30; ++i) menu.frame();
    for (const char* panel : {"Settings", "Achievements", "Social", "Shop", "Gallery", "Wheel"}) {
      menu.game.engine->pressControl(panel);
      double worst = 0;
      for (int i = 0; i < 20; ++i) worst = std::max(worst, menu.frame());
      state.counters[std::string(panel) + "_ms"] = worst * 1e3;
      worstOpen = std::max(worstOpen, worst);
    }
    menu.game.engine->pressControl("Settings");
    for (int i = 0; i < 20; ++i) menu.frame();
    for (int k = 0; k < 3; ++k) {
      menu.game.engine->pressControl("SettingsLanguageRight");
      for (int i = 0; i < 20; ++i) worstLanguage = std::max(worstLanguage, menu.frame());
    }
  }
  state.counters["worst_open_ms"] = worstOpen * 1e3;
  state.counters["worst_language_ms"] = worstLanguage * 1e3;
}
BENCHMARK(BM_MenuFirstFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The wheel opened, after a second of the menu, with a cooldown end stored
// and Watch an ad pressed half a second later, against an SNTP server on
// loopback that never answers, in a window (SDL's dummy driver where there is
// no display), the frames paced at 60 a second for 4.5 s so both exchanges'
// 3 s time-outs fall inside them. As in the game's window, no frame waits for
// the network (`free`, with the art cache a first launch filled): the frame
// that opens the panel (its first picture) apart, in wall and processor time,
// then the longest of the other frames (the press, the answers) and how many
// of them took over 25 ms; and the opening frame of that first launch
// (`cold_open_frame_ms` and its processor time: the panel's art is made
// ahead, while the menu shows, or else rasterised then). Beside it, the same
// with each frame waiting for an exchange under way (`waiting`, as headless
// runs do): the frame after the opening takes the whole time-out.
void BM_WheelAgainstASilentServer(benchmark::State& state) {
  const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  if (silent < 0 || ::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      ::getsockname(silent, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
    state.SkipWithError("no loopback socket");
    return;
  }
  const std::string server = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
  using Clock = std::chrono::steady_clock;
  struct Figures {
    double openMs = 0, openCpuMs = 0, openRasters = 0, otherMs = 0;
    int over = 0;
    bool answered = false;
  };
  std::random_device rd;
  const auto artCache =
      std::filesystem::temp_directory_path() / ("vortiga-wheel-bench-" + std::to_string(rd()));
  auto run = [&](bool wait, int frames) {
    Figures f;
    Shown menu(true, artCache);
    menu.game.settings.set("network.ntpServers", server);
    menu.game.prefs.setString("timeRoulette", "03/01/2027 00:30:00");
    menu.game.engine->waitForNetworkTime = wait;
    menu.game.engine->start(1);
    // A second of the menu first, paced as the window paces its frames.
    auto next = Clock::now();
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_until(next);
      next += std::chrono::microseconds(16667);
      menu.frame();
    }
    for (int i = 0; i < frames; ++i) {
      if (i == 0) menu.game.engine->pressControl("Wheel");
      if (i == 30) menu.game.engine->pressControl("WatchAd");
      std::this_thread::sleep_until(next);
      next += std::chrono::microseconds(16667);
      const std::size_t rasters = menu.view.artRasters();
      const auto t0 = Clock::now();
      const double c0 = cpuSeconds();
      menu.frame();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (i == 0) {
        f.openRasters = static_cast<double>(menu.view.artRasters() - rasters);
        f.openMs = ms;
        f.openCpuMs = (cpuSeconds() - c0) * 1e3;
      } else {
        f.otherMs = std::max(f.otherMs, ms);
        f.over += ms > 25;
      }
      if (ms > 1000) next = Clock::now();
    }
    const auto* cooldown = menu.game.scene().findBehaviour<time>();
    f.answered = cooldown && cooldown->timeFailed && !cooldown->checking;
    return f;
  };
  Figures cold, free, waiting;
  for (auto _ : state) {
    cold = run(false, 270);
    free = run(false, 270);
    waiting = run(true, 3);
  }
  ::close(silent);
  std::error_code ec;
  std::filesystem::remove_all(artCache, ec);
  if (!free.answered || !waiting.answered) state.SkipWithError("the time-out did not come");
  state.counters["cold_open_frame_ms"] = cold.openMs;
  state.counters["cold_open_frame_cpu_ms"] = cold.openCpuMs;
  state.counters["free_open_frame_ms"] = free.openMs;
  state.counters["free_open_frame_cpu_ms"] = free.openCpuMs;
  state.counters["free_open_frame_svg_rasters"] = free.openRasters;
  state.counters["free_longest_other_frame_ms"] = free.otherMs;
  state.counters["free_other_frames_over_25ms"] = free.over;
  state.counters["waiting_longest_frame_ms"] = waiting.otherMs;
}
BENCHMARK(BM_WheelAgainstASilentServer)->Unit(benchmark::kSecond)->Iterations(1);

// Runs the game with `args` and the overlay on; returns its stderr.
std::string runLogged(const std::vector<std::string>& args, int* status) {
  const bench::Process p = bench::runProcess(bench::gameBinary(), args, {"VORTIGA_DEBUG_FPS=1"});
  *status = p.status;
  return p.err;
}

void BM_AMinuteOfWindowPlay(benchmark::State& state) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("vortiga-minute-" + std::to_string(rd()));
  std::filesystem::create_directories(dir / "data");
  {
    // The first launch marks the game as launched (half a second into the
    // splash) and goes to the tutorial: the next one opens the menu.
    std::ofstream(dir / "first.txt") << "time 1.5 quit\n";
    int status = 0;
    runLogged({"--data-dir", (dir / "data").string(), "--script", (dir / "first.txt").string()},
              &status);
  }
  std::ofstream(dir / "minute.txt") << "time 4 press Settings\n"
                                       "time 6 press SettingsLanguageRight\n"
                                       "time 8 press SettingsClose\n"
                                       "time 10 press Achievements\n"
                                       "time 12 press AchievementsClose\n"
                                       "time 15 press Play\n"
                                       "time 18 touch began 300 360\n"
                                       "time 19 touch moved 300 560\n"
                                       "time 24 touch moved 300 160\n"
                                       "time 30 touch moved 300 420\n"
                                       "time 40 touch moved 300 260\n"
                                       "time 50 touch ended 300 260\n"
                                       "time 60 quit\n";
  int frames = 0, longFrames = 0, status = -1;
  double longest = 0, menuFirst = 0, fieldFirst = 0;
  std::string log;
  for (auto _ : state) {
    log = runLogged(
        {"--data-dir", (dir / "data").string(), "--script", (dir / "minute.txt").string()},
        &status);
    // "frame-time: scene 2, 1234 frames, longest 19.2 ms, 0 longer than 25 ms"
    for (std::size_t at = 0; (at = log.find("frame-time: scene ", at)) != std::string::npos; ++at) {
      int scene = 0, n = 0, over = 0, limit = 0;
      double ms = 0, first = 0;
      if (std::sscanf(log.c_str() + at,
                      "frame-time: scene %d, %d frames, longest %lf ms, %d longer than %d ms, "
                      "the first %lf ms",
                      &scene, &n, &ms, &over, &limit, &first) == 6) {
        frames += n;
        longFrames += over;
        longest = std::max(longest, ms);
        if (scene == 1) menuFirst = first;
        if (scene == 2) fieldFirst = first;
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (status != 0 || frames == 0) {
    state.SkipWithError("the game did not run in a window (no video driver?)");
    return;
  }
  state.counters["frames"] = frames;
  state.counters["longest_ms"] = longest;
  state.counters["frames_over_25ms"] = longFrames;
  // The frames that begin a scene, its build in them, apart.
  state.counters["menu_first_ms"] = menuFirst;
  state.counters["field_first_ms"] = fieldFirst;
}
BENCHMARK(BM_AMinuteOfWindowPlay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vortiga

BENCHMARK_MAIN();
