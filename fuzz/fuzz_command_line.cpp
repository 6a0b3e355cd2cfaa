// libFuzzer target over what comes in from the command line: the option
// parser and the headless input script's parser, and short headless runs of
// the scripts they accept. The first byte picks the path; the rest is the
// input (the options one to a line). Besides not crashing:
//  - a refused option or script says why, and a script's message quotes its
//    line short and escaped (printable ASCII only);
//  - accepted options give frame counts that fit and a size in range;
//  - an accepted script's frames are whole numbers from 0 and its values are
//    finite, and a few frames of play on it keep every position finite.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "platform/engine/scene.h"
#include "platform/headless/headless.h"
#include "platform/headless/offline_services.h"
#include "platform/script/script.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/network_time.h"
#include "scenes/boot.h"

namespace {

using namespace vortiga;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What a player or a terminal may see of a message: short and printable.
void requirePrintable(std::string_view message, std::size_t max) {
  require(!message.empty() && message.size() <= max);
  for (char c : message) require(c >= 0x20 && c < 0x7f);
}

void commandLine(std::string_view input) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= input.size() && args.size() < 64) {
    const auto end = input.find('\n', start);
    args.emplace_back(
        input.substr(start, end == std::string_view::npos ? input.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  Options o;
  try {
    o = parseOptions(args);
  } catch (const UsageError& e) {
    require(e.what()[0] != '\0');
    return;
  }
  for (const auto& s : {o.seconds, o.after})
    if (s) require(std::isfinite(*s) && *s >= 0 && frameNumber(std::round(*s * 60.0)).has_value());
  if (o.frames) require(*o.frames >= 0);
  require(o.width >= 160 && o.width <= 8192 && o.height >= 90 && o.height <= 8192);
  require(!(o.headless && !o.screenshot.empty()));
}

// A few frames of the play field with the script's commands folded into them.
constexpr long long kRunFrames = 8;
// A run costs some hundred parses; one accepted script in kRunEvery is run (by
// its hash, so an input always takes the same path), which keeps the target
// fast while every kind of command still reaches the game.
constexpr std::size_t kRunEvery = 8;

struct Game {
  Game() : offline(1) {
    offline.log.setQuiet(true);
    services = offline.wire(prefs);
    // Labels show their keys: reading the tables at every start would cost
    // more than the frames themselves, and positions do not depend on them.
    offline.localization = std::make_unique<Localization>("/nonexistent/locale", offline.log);
    services.localization = offline.localization.get();
    // No network: a run must never wait on a time server.
    offline.networkTime = std::make_unique<NoNetworkTime>();
    services.networkTime = offline.networkTime.get();
  }
  OfflineServices offline;
  MemoryPreferences prefs;
  Services services;
};

void run(std::vector<ScriptCommand> script) {
  // Made afresh for each run: what a run leaves behind (analytics events, ad
  // state) goes with it, so an input's allocations all come back.
  Game game;
  for (auto& c : script) c.frame %= kRunFrames;
  std::stable_sort(
      script.begin(), script.end(),
      [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  Boot boot(game.services, "fuzz-device");
  Engine& engine = boot.engine();
  HeadlessBackend backend(engine, std::move(script));
  engine.start(2);
  for (long long f = 0; f < kRunFrames && !engine.quitRequested(); ++f) {
    backend.step();
    if (Scene* scene = engine.scene())
      for (GameObject* o : scene->objects()) require(finite(o->transform().position()));
  }
}

void scriptText(std::string_view input) {
  std::vector<ScriptCommand> script;
  try {
    script = parseScript(std::string(input));
  } catch (const ScriptError& e) {
    requirePrintable(e.what(), 300);
    return;
  }
  for (const auto& c : script) {
    require(c.frame >= 0);
    require(finite(c.value));
    require(c.finger >= 0 && c.finger <= 9);
  }
  if (!script.empty() && std::hash<std::string_view>()(input) % kRunEvery == 0)
    run(std::move(script));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  // 'A' (even) for options, 'B' (odd) for a script, so seeds can be plain text.
  if (data[0] % 2 == 0)
    commandLine(input);
  else
    scriptText(input);
  return 0;
}
