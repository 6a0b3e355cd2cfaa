#pragma once
// The play field on the headless backend with in-memory services, its cloud
// made immune so a run never ends: what the benchmarks measure.
#include <memory>

#include "core/event_manager.h"
#include "platform/engine/engine.h"
#include "platform/headless/headless.h"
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

namespace vortiga::bench {

class Game {
 public:
  Game() {
    log.setSink([](std::string_view) {});
    settings.setUseEnvironment(false);
    localization = std::make_unique<Localization>(Settings::assetDir() / "locale", log);
    registerScenes(registry);
    EventManager::speedEnemy = static_cast<float>(EventManager::defaultSpeed);
    EventManager::isFirstRun = false;
    prefs.setInt("is_first_run", 0);
    Services s;
    s.prefs = &prefs;
    s.secureStore = &secure;
    s.random = &random;
    s.analytics = &analytics;
    s.localization = localization.get();
    s.settings = &settings;
    s.log = &log;
    s.ads = &ads;
    s.browser = &browser;
    engine = std::make_unique<Engine>(s, registry);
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

  Log log;
  Settings settings;
  MemoryPreferences prefs;
  MemorySecureStore secure;
  Random random{7};
  MemoryAnalytics analytics;
  std::unique_ptr<Localization> localization;
  Ads ads;
  CapturingBrowser browser;
  SceneRegistry registry;
  std::unique_ptr<Engine> engine;
};

}  // namespace vortiga::bench
