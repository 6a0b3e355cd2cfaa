// The cost of the play field's frame: one frame with 1,000 live hazards (per
// object), a whole 10-minute run headless, and heap allocations per frame once
// the object pool is warm. The cloud is made immune so a run never ends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench_game.h"
#include "core/event_manager.h"
#include "hazards/boss_control.h"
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
#include "player/controller_character.h"
#include "scenes/scenes.h"
#include "skills/beard_skill.h"

// --- allocation counters ----------------------------------------------------------------
namespace {
std::uint64_t newCalls = 0;
std::uint64_t physicsAllocs = 0;
}  // namespace

// The replacements pair operator new with malloc and delete with free, which
// the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++newCalls;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

// The physics library allocates through this hook (its block and stack
// allocators grow by it); defined here, it takes the library's place, so those
// allocations are counted as well.
void* b2Alloc_Default(int size) {
  ++physicsAllocs;
  return std::malloc(static_cast<std::size_t>(size));
}
void b2Free_Default(void* mem) {
  std::free(mem);
}

namespace vortiga {
namespace {
using bench::Game;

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

// One frame of the play field (updates, routines, physics, contacts) with 1,000
// live hazards (and, for scale, 100), and the heap allocations of those frames
// after a warm-up.
void BM_FrameWithHazards(benchmark::State& state) {
  Game game;
  game.start();
  const auto hazards = static_cast<std::size_t>(state.range(0));
  Crowd crowd(game, hazards);
  // Warm the pool: by now every instance has been through the border and back.
  for (int i = 0; i < 3000; ++i) {
    game.frame();
    crowd.topUp();
  }
  const std::uint64_t news = newCalls, physics = physicsAllocs;
  for (auto _ : state) {
    game.frame();
    crowd.topUp();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["per_object"] =
      benchmark::Counter(frames * static_cast<double>(hazards),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["live"] = static_cast<double>(crowd.live());
  state.counters["new_per_frame"] = static_cast<double>(newCalls - news) / frames;
  state.counters["physics_allocs_per_frame"] =
      static_cast<double>(physicsAllocs - physics) / frames;
}
BENCHMARK(BM_FrameWithHazards)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same frame during a boss fight (the boss firing pairs, the camera
// shaking), with the allies firing volleys and the speed skill's double time.
void BM_FrameWithHazardsInAFight(benchmark::State& state) {
  Game game;
  game.settings.set("play.character", "3");  // the allies' character
  game.start();
  const auto hazards = static_cast<std::size_t>(state.range(0));
  Crowd crowd(game, hazards);
  auto* fight = game.scene().findBehaviour<BossControl>();
  auto* allies = game.scene().findBehaviour<BeardSkill>();
  fight->On();
  allies->isAvaliable = true;
  for (const ObjectRef& a : allies->usuals)
    if (GameObject* o = a.get()) o->setActive(true);
  game.engine->time().timeScale = 2.0f;
  for (int i = 0; i < 12000; ++i) {
    game.frame();
    crowd.topUp();
  }
  const std::uint64_t news = newCalls, physics = physicsAllocs;
  for (auto _ : state) {
    game.frame();
    crowd.topUp();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["per_object"] =
      benchmark::Counter(frames * static_cast<double>(hazards),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["live"] = static_cast<double>(crowd.live());
  state.counters["fight_on"] = fight->isAvaliable ? 1 : 0;
  state.counters["new_per_frame"] = static_cast<double>(newCalls - news) / frames;
  state.counters["physics_allocs_per_frame"] =
      static_cast<double>(physicsAllocs - physics) / frames;
}
BENCHMARK(BM_FrameWithHazardsInAFight)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole 10-minute run at 60 frames a second, as the spawners release it.
void BM_TenMinuteRun(benchmark::State& state) {
  constexpr int kFrames = 36000;
  std::uint64_t news = 0, physics = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>();
    game->start();
    const std::uint64_t n0 = newCalls, p0 = physicsAllocs;
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) game->frame();
    state.PauseTiming();
    news += newCalls - n0;
    physics += physicsAllocs - p0;
    game.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["x_real_time"] =
      benchmark::Counter(runs * kFrames / 60.0, benchmark::Counter::kIsRate);
  state.counters["new_per_frame"] = static_cast<double>(news) / (runs * kFrames);
  state.counters["physics_allocs_per_frame"] = static_cast<double>(physics) / (runs * kFrames);
}
BENCHMARK(BM_TenMinuteRun)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vortiga

BENCHMARK_MAIN();
