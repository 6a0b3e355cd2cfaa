// vortiga: the game window, or the same game headless (see --help).
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_services.h"
#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless.h"
#include "platform/script/script.h"
#include "platform/services/output_file.h"
#include "platform/services/settings_keys.h"
#include "platform/services/stop_signals.h"
#include "scenes/boot.h"
#include "scenes/scenes.h"
#if VORTIGA_HAS_SDL || VORTIGA_WINDOW_MODULE
#include "platform/sdl/window_module.h"
#endif
#if VORTIGA_WINDOW_MODULE
#include "platform/services/shared_library.h"
#endif
#ifndef __EMSCRIPTEN__
#include "platform/services/data_lock.h"
#else
#include "platform/web/page_bridge.h"
#endif

using namespace vortiga;

namespace {
long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

#ifndef __EMSCRIPTEN__
// One game per data folder: the lock is taken before anything is written
// there and held as long as the game runs. Empty when this launch may go on;
// otherwise what to tell the player (already said on stderr). A folder that
// cannot be locked at all (a read-only one) is no reason to stop: `unlocked`
// says why, for the log.
std::string lockDataFolder(std::optional<DataLock>& lock, const DataDirs& dirs,
                           std::string& unlocked) {
  lock.emplace(dirs.data);
  if (lock->state() == DataLock::State::taken) {
    const std::string refused = "the game is already running on the data folder " +
                                dirs.data.string() + "; close it there first";
    std::fprintf(stderr, "vortiga: %s\n", refused.c_str());
    return refused;
  }
  if (lock->state() == DataLock::State::unavailable)
    unlocked = "the data folder " + dirs.data.string() + " cannot be locked (" +
               lock->path().string() + ": " + lock->problem() +
               "); a second launch on it would not be kept out";
  return "";
}
#endif

int runHeadless(const Options& o, std::vector<ScriptCommand> script) {
  const DataDirs dirs = DataDirs::resolve(o.dataDir);
  std::string unlocked;
#ifndef __EMSCRIPTEN__
  std::optional<DataLock> lock;
  if (!lockDataFolder(lock, dirs, unlocked).empty()) return 1;
#endif
  GameServices game(dirs, o.seed.value_or(1));
  if (!unlocked.empty()) game.log.info(unlocked);
  if (o.debug) game.settings.set(settings_keys::debugControls, "1");
  // A headless run asks no public time server: only hosts named by a setting.
  settings_keys::blankUnnamedTimeServers(game.settings);
  Boot boot(game.services(), game.deviceId);
  Engine& engine = boot.engine();
  HeadlessBackend backend(engine, std::move(script));
  engine.start(0);
  const long long frames =
      o.frames ? *o.frames : static_cast<long long>(std::llround(o.seconds.value_or(10.0) * 60.0));
  // For the process benchmark: when the first frame began, on the clock every
  // process shares, and how long the frames took, so what surrounds them shows.
  const bool trace = std::getenv("VORTIGA_TRACE_STARTUP") != nullptr;
  const long long firstFrame = trace ? monotonicNs() : 0;
  backend.run(frames);
  if (trace)
    std::fprintf(stderr, "first-frame-clock-ns %lld\nframes-ns %lld\n", firstFrame,
                 monotonicNs() - firstFrame);
  if (!o.dumpState.empty()) {
    if (const std::string problem = writeOutputFile(o.dumpState, dumpState(engine, dumpGlobals));
        !problem.empty()) {
      std::fprintf(stderr, "vortiga: cannot write %s: %s\n", o.dumpState.c_str(), problem.c_str());
      return 1;
    }
  }
  return 0;
}

#if VORTIGA_HAS_SDL || VORTIGA_WINDOW_MODULE
// The game window's entry points: linked in, or from the module beside the
// executable; null, with a message on stderr, if that cannot be had.
const WindowModule* windowModule() {
#if VORTIGA_HAS_SDL
  return vortiga_window_module();
#else
  const auto file = SharedLibrary::executableDir() / kWindowModuleFile;
  SharedLibrary module(file.string());  // never closed: the window's code is in it
  using Entry = const WindowModule*();
  const WindowModule* table = nullptr;
  if (module.ok())
    if (Entry* entry = module.function<Entry>(kWindowModuleEntry)) table = entry();
  if (!table) {
    std::fprintf(stderr,
                 "vortiga: cannot open the game window: %s\n"
                 "vortiga: the window needs %s beside the executable; --headless runs without it\n",
                 module.problem().c_str(), file.c_str());
    return nullptr;
  }
  if (table->version != WindowModule::kVersion || table->engineSize != sizeof(Engine) ||
      table->optionsSize != sizeof(SdlOptions)) {
    std::fprintf(stderr,
                 "vortiga: cannot open the game window: %s belongs to another build of the game\n",
                 file.c_str());
    return nullptr;
  }
  return table;
#endif
}
#endif

// Reads the command line and checks everything before anything is opened or
// written; the exit code when the launch ends here (help, or a usage error).
std::optional<int> readCommandLine(int argc, char** argv, Options& o,
                                   std::vector<ScriptCommand>& script) {
  try {
    o = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (o.help) {
      // A help text that does not arrive is an error like any other output.
      if (std::fputs(usageText(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vortiga: cannot write the help text: %s\n", std::strerror(errno));
        return 1;
      }
      return 0;
    }
    for (const auto& [flag, file] :
         {std::pair{"--dump-state", &o.dumpState}, std::pair{"--screenshot", &o.screenshot}})
      if (!file->empty())
        if (const std::string problem = outputPathProblem(*file); !problem.empty())
          throw UsageError(std::string(flag) + " " + *file + " " + problem);
    if (!o.dataDir.empty()) {
      std::error_code ec;
      const auto status = std::filesystem::status(o.dataDir, ec);
      if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        throw UsageError("--data-dir " + o.dataDir + " is not a directory");
    }
    if (!o.script.empty()) script = parseScript(readScriptFile(o.script));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "vortiga: %s\n", e.what());
    return 2;
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "vortiga: %s: %s\n", o.script.c_str(), e.what());
    return 2;
  }
  return std::nullopt;
}

int runWindow(const Options& o, std::vector<ScriptCommand> script) {
#if VORTIGA_HAS_SDL || VORTIGA_WINDOW_MODULE
  const WindowModule* window = windowModule();
  if (!window) return 1;
  if (!o.screenshot.empty() && !window->pictureFits(o.width, o.height)) {
    std::fprintf(stderr, "vortiga: a picture of %dx%d pixels is too large to make\n", o.width,
                 o.height);
    return 2;
  }
  SdlOptions sdl;
  sdl.fullscreen = o.fullscreen;
  sdl.width = o.width;
  sdl.height = o.height;
  sdl.screenshot = o.screenshot;
  sdl.after = o.after.value_or(1.0);
  const DataDirs dirs = DataDirs::resolve(o.dataDir);
  std::string unlocked;
#ifndef __EMSCRIPTEN__
  std::optional<DataLock> lock;
  if (const std::string refused = lockDataFolder(lock, dirs, unlocked); !refused.empty()) {
    // A window launch has perhaps no terminal to show it: a message box says it too.
    if (o.screenshot.empty() && window->showError) window->showError(refused.c_str());
    return 1;
  }
#endif
  sdl.artCache = dirs.cache / "art";
  const auto seed = o.seed.value_or(
      o.screenshot.empty() ? static_cast<unsigned long long>(
                                 std::chrono::steady_clock::now().time_since_epoch().count())
                           : 1ULL);
  auto game = std::make_unique<GameServices>(dirs, seed);
  if (!unlocked.empty()) game->log.info(unlocked);
  if (o.debug) game->settings.set(settings_keys::debugControls, "1");
  auto boot = std::make_unique<Boot>(game->services(), game->deviceId);
#ifdef __EMSCRIPTEN__
  sdl.state = [e = &boot->engine()] { return dumpState(*e, dumpGlobals); };
  // A page keeps its art cache apart from the saves.
  if (auto dir = web::artCacheDir(); !dir.empty()) sdl.artCache = dir;
  // In a page the frames come after main has returned: what they use lives
  // as long as the page (the boot goes first, were it ever to end).
  static struct Page {
    std::unique_ptr<GameServices> game;
    std::unique_ptr<Boot> boot;
  } page;
  page.game = std::move(game);
  page.boot = std::move(boot);
  return window->run(page.boot->engine(), sdl, std::move(script));
#else
  return window->run(boot->engine(), sdl, std::move(script));
#endif
#else
  (void)o;
  (void)script;
  std::fprintf(stderr, "vortiga: this build has no game window; run it with --headless\n");
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<ScriptCommand> script;
  if (const auto ended = readCommandLine(argc, argv, o, script)) return *ended;
  // A closed terminal, a stop or an interrupt ends the game as quitting does.
  catchStopSignals();
  if (o.headless) return runHeadless(o, std::move(script));
  return runWindow(o, std::move(script));
}
