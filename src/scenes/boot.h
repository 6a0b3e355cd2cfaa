#pragma once
// The game's one start-up, used by the app, the test harness and the benchmarks.
// A boot installs what the game keeps class-wide (the protected store's
// configuration, the bus and its values, the language rule, the game's sounds
// of presentation/sound_clips.h) through scopes that put back what was there
// before, registers the scenes and clip lengths and makes the engine over a
// service table, handing it the game's control policy (scenes/game_control_policy.h).
// A new service is a field of Services with its two implementations
// (app/game_services for the game, platform/headless/offline_services for
// tests and benchmarks); every start-up gets it through the boot.
#include <memory>
#include <string>

#include "core/event_manager.h"
#include "core/scene_language.h"
#include "persistence/safe.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/services/synth.h"

namespace vortiga {

// The game's three scenes by build index: 0 splash, 1 menu, 2 play field.
const SceneRegistry& gameScenes();

class Boot {
 public:
  // `services` (with the preferences store, the random source, the settings and
  // the log set) and `scenes` must outlive the boot. Protected entries are bound
  // to `deviceId`.
  Boot(const Services& services, std::string deviceId, const SceneRegistry& scenes = gameScenes());
  ~Boot();
  Boot(const Boot&) = delete;
  Boot& operator=(const Boot&) = delete;

  Engine& engine() { return *engine_; }

 private:
  EventManager::Scope bus_;
  SceneLanguage::Scope language_;
  SPlayerPrefs::Scope protected_;
  synth::ClipTable clips_;
  // Last, so the scene unloads while the bus and the store are still installed.
  std::unique_ptr<Engine> engine_;
};

}  // namespace vortiga
