#pragma once
// The play field on the headless backend with in-memory services, its cloud
// made immune so a run never ends: what the benchmarks measure.
#include <memory>

#include "core/event_manager.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless.h"
#include "platform/headless/offline_services.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/synth.h"
#include "player/controller_character.h"
#include "scenes/scenes.h"

namespace vortiga::bench {

class Game : public OfflineServices {
 public:
  Game() : OfflineServices(7) {
    log.setSink([](std::string_view) {});
    registerScenes(registry);
    EventManager::speedEnemy = static_cast<float>(EventManager::defaultSpeed);
    EventManager::isFirstRun = false;
    prefs.setInt("is_first_run", 0);
    engine = std::make_unique<Engine>(wire(prefs), registry);
    registerClipLengths(*engine);
  }
  ~Game() { engine.reset(); }
  // Opens the play field and runs its first frame.
  void start() {
    engine->start(2);
    frame();
    if (auto* c = engine->scene()->findBehaviour<ControllerCharacter>()) c->isImmunity = true;
  }
  void frame() { engine->frame(HeadlessBackend::kFrameTime); }
  Scene& scene() { return *engine->scene(); }

  MemoryPreferences prefs;
  SceneRegistry registry;
  std::unique_ptr<Engine> engine;
};

}  // namespace vortiga::bench
