#pragma once
// The play field on the headless backend with in-memory services, its cloud
// made immune so a run never ends: what the benchmarks measure.
#include <cstddef>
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

// Keeps `target` hazards on the field: what the left border took comes back
// at the right edge, from the pool.
class Crowd {
 public:
  Crowd(Game& game, std::size_t target) : game_(game), target_(target) {
    const char* names[] = {"RainDrop", "SnowFlake", "ToxicDrop", "Lightning"};
    for (int i = 0; i < 4; ++i) prefabs_[i] = game.scene().findPrefab(names[i]);
    // Spread over the whole width at first.
    for (std::size_t i = 0; i < target; ++i) spawn(game.random.range(-9.0f, 10.0f));
  }
  std::size_t live() const {
    std::size_t n = 0;
    for (const Prefab* p : prefabs_) n += game_.scene().spawnedCount(p);
    return n;
  }
  // A quarter of the crowd of each kind, so each kind's pool stops growing.
  void topUp() {
    for (const Prefab* p : prefabs_)
      for (std::size_t n = game_.scene().spawnedCount(p); n < target_ / 4; ++n) spawn(p, 10.0f);
  }

 private:
  void spawn(float x) { spawn(prefabs_[static_cast<std::size_t>(game_.random.range(0, 4))], x); }
  void spawn(const Prefab* p, float x) {
    game_.scene().spawn(p, {x, game_.random.range(-4.5f, 4.5f), 0}, Quat::identity());
  }
  Game& game_;
  std::size_t target_;
  const Prefab* prefabs_[4] = {};
};

}  // namespace vortiga::bench
