#pragma once
// The play field on the headless backend with in-memory services, its cloud
// made immune so a run never ends: what the benchmarks measure.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/headless/headless.h"
#include "platform/headless/offline_services.h"
#include "platform/services/memory_preferences.h"
#include "player/controller_character.h"
#include "scenes/boot.h"

namespace vortiga::bench {

class Game : public OfflineServices {
 public:
  Game() : OfflineServices(7) {
    log.setSink([](std::string_view) {});
    prefs.setInt("is_first_run", 0);
    boot = std::make_unique<Boot>(wire(prefs), "vortiga-bench-device");
    engine = &boot->engine();
  }
  // Opens the play field and runs its first frame.
  void start() {
    engine->start(2);
    frame();
    if (auto* c = engine->scene()->findBehaviour<ControllerCharacter>()) c->isImmunity = true;
  }
  void frame() { engine->frame(HeadlessBackend::kFrameTime); }
  Scene& scene() { return *engine->scene(); }

  MemoryPreferences prefs;
  std::unique_ptr<Boot> boot;
  Engine* engine = nullptr;  // the boot's
};

}  // namespace vortiga::bench
