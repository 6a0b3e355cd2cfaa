// The cost of the play field's frame: one frame with 1,000 live hazards (per
// object), a whole 10-minute run headless, and heap allocations per frame once
// the object pool is warm. The cloud is made immune so a run never ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "bench_game.h"
#include "box2d_peer.h"
#include "core/event_manager.h"
#include "floor_peer.h"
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
#include "counting_new.h"

using bench::newCalls;
namespace {
std::uint64_t physicsAllocs = 0;
}  // namespace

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
using bench::Crowd;
using bench::Game;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Frames that warm the pool: about three thousand, so every instance has been
// through the border and back; fewer for the largest crowds, whose every frame
// already sees thousands go round.
int warmFrames(std::size_t hazards) {
  return static_cast<int>(std::clamp<std::size_t>(3'000'000 / std::max<std::size_t>(hazards, 1),
                                                  300, 3000));
}

void warm(Game& game, Crowd& crowd, std::size_t hazards) {
  for (int i = 0, n = warmFrames(hazards); i < n; ++i) {
    game.frame();
    crowd.topUp();
  }
}

// A started field with a crowd of `hazards` kept on it, warmed.
struct WarmField {
  explicit WarmField(std::int64_t count)
      : hazards(static_cast<std::size_t>(count)), crowd((game.start(), game), hazards) {
    warm(game, crowd, hazards);
  }
  std::size_t hazards;
  Game game;
  Crowd crowd;
};

// Times steady frames with the crowd kept full, and reports the cost per object,
// the crowd, and the allocations a frame (counted before the report's own).
void steadyFrames(benchmark::State& state, Game& game, Crowd& crowd, std::size_t hazards) {
  const std::uint64_t news = newCalls, physics = physicsAllocs;
  for (auto _ : state) {
    game.frame();
    crowd.topUp();
  }
  const double frames = static_cast<double>(state.iterations());
  const double newPerFrame = static_cast<double>(newCalls - news) / frames;
  const double physicsPerFrame = static_cast<double>(physicsAllocs - physics) / frames;
  state.counters["per_object"] =
      benchmark::Counter(frames * static_cast<double>(hazards),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["live"] = static_cast<double>(crowd.live());
  state.counters["new_per_frame"] = newPerFrame;
  state.counters["physics_allocs_per_frame"] = physicsPerFrame;
}

// One frame of the play field (updates, routines, physics, contacts) with 1,000
// live hazards, and for scale 100, 10,000 and 100,000; the heap allocations of
// those frames after a warm-up.
void BM_FrameWithHazards(benchmark::State& state) {
  WarmField field(state.range(0));
  Game& game = field.game;
  Crowd& crowd = field.crowd;
  const std::size_t hazards = field.hazards;
  steadyFrames(state, game, crowd, hazards);
}
BENCHMARK(BM_FrameWithHazards)->Arg(1000)->Arg(100)->Unit(benchmark::kMicrosecond);
// The large crowds take seconds to warm: one run of a fixed count each.
BENCHMARK(BM_FrameWithHazards)
    ->Arg(10000)
    ->Iterations(300)
    ->Arg(100000)
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// How the cost per object grows with the crowd: a field of 1,000 and one of
// `range(0)` hazards, a frame of each in turn in the same run, as a ratio of
// their costs per object (1 is perfectly linear).
void BM_HazardScaling(benchmark::State& state) {
  const auto large = static_cast<std::size_t>(state.range(0));
  Game small, big;
  small.start();
  big.start();
  Crowd smallCrowd(small, 1000), bigCrowd(big, large);
  warm(small, smallCrowd, 1000);
  warm(big, bigCrowd, large);
  double tSmall = 0, tBig = 0;
  for (auto _ : state) {
    double t0 = cpuSeconds();
    // As many small frames as make one big frame's objects, so both are timed alike.
    for (std::size_t k = 0; k < large / 1000; ++k) {
      small.frame();
      smallCrowd.topUp();
    }
    const double t1 = cpuSeconds();
    big.frame();
    bigCrowd.topUp();
    const double t2 = cpuSeconds();
    tSmall += t1 - t0;
    tBig += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  const double perSmall = tSmall / (n * static_cast<double>(large)) * 1e9;
  const double perBig = tBig / (n * static_cast<double>(large)) * 1e9;
  state.counters["per_object_1000_ns"] = perSmall;
  state.counters["per_object_ns"] = perBig;
  state.counters["ratio"] = perSmall > 0 ? perBig / perSmall : 0;
  state.counters["live"] = static_cast<double>(bigCrowd.live());
}
BENCHMARK(BM_HazardScaling)
    ->Arg(10000)
    ->Iterations(100)
    ->Arg(100000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The frame beside two Box2D worlds doing the same overlap work (see
// box2d_peer.h), in the same run, a frame of each in turn: our whole frame
// (updates, routines, physics, contacts) against the peers' moves and step
// alone. `ratio` is ours over the straightforward world's (bodies moved by
// velocity, in the step), `ratio_set_transform` over the one whose bodies are
// moved by SetTransform.
void BM_FrameBesideBox2D(benchmark::State& state) {
  WarmField field(state.range(0));
  Game& game = field.game;
  Crowd& crowd = field.crowd;
  const std::size_t hazards = field.hazards;
  bench::Box2DPeer byVelocity(bench::Box2DPeer::Moves::byVelocity);
  bench::Box2DPeer byTransform(bench::Box2DPeer::Moves::byTransform);
  auto gather = [&] {
    byVelocity.gather(game);
    byTransform.gather(game);
  };
  gather();
  for (int i = 0; i < 120; ++i) {  // the peers' worlds warm too
    game.frame();
    crowd.topUp();
    gather();
    byVelocity.step(HeadlessBackend::kFrameTime);
    byTransform.step(HeadlessBackend::kFrameTime);
  }
  double ours = 0, velocity = 0, transform = 0;
  for (auto _ : state) {
    const double t0 = cpuSeconds();
    game.frame();
    crowd.topUp();
    const double t1 = cpuSeconds();
    state.PauseTiming();
    gather();
    state.ResumeTiming();
    const double t2 = cpuSeconds();
    byVelocity.step(HeadlessBackend::kFrameTime);
    const double t3 = cpuSeconds();
    byTransform.step(HeadlessBackend::kFrameTime);
    const double t4 = cpuSeconds();
    ours += t1 - t0;
    velocity += t3 - t2;
    transform += t4 - t3;
  }
  const double per = static_cast<double>(state.iterations()) * static_cast<double>(hazards);
  state.counters["per_object_ns"] = ours / per * 1e9;
  state.counters["box2d_per_object_ns"] = velocity / per * 1e9;
  state.counters["box2d_set_transform_per_object_ns"] = transform / per * 1e9;
  state.counters["ratio"] = velocity > 0 ? ours / velocity : 0;
  state.counters["ratio_set_transform"] = transform > 0 ? ours / transform : 0;
  state.counters["box2d_bodies"] = static_cast<double>(byVelocity.bodies());
  state.counters["contacts_begun"] = static_cast<double>(byVelocity.contactsBegun());
  state.counters["contacts_begun_set_transform"] = static_cast<double>(byTransform.contactsBegun());
}
BENCHMARK(BM_FrameBesideBox2D)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The frame beside its floor (see floor_peer.h): a plain loop that moves the
// same hazards and tests each against the cloud, in the same run, a frame of
// each in turn. `ratio` is the frame's cost over the floor's.
void BM_FrameBesideFloor(benchmark::State& state) {
  WarmField field(state.range(0));
  Game& game = field.game;
  Crowd& crowd = field.crowd;
  const std::size_t hazards = field.hazards;
  bench::FloorPeer floor;
  floor.gather(game);
  std::size_t touching = 0;
  for (int i = 0; i < 120; ++i) touching += floor.step(HeadlessBackend::kFrameTime);
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const double t0 = cpuSeconds();
    game.frame();
    crowd.topUp();
    const double t1 = cpuSeconds();
    touching += floor.step(HeadlessBackend::kFrameTime);
    const double t2 = cpuSeconds();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  benchmark::DoNotOptimize(touching);
  const double frames = static_cast<double>(state.iterations());
  state.counters["per_object_ns"] = ours / (frames * static_cast<double>(hazards)) * 1e9;
  state.counters["floor_per_object_ns"] =
      theirs / (frames * static_cast<double>(floor.hazards())) * 1e9;
  state.counters["ratio"] = theirs > 0 ? (ours / static_cast<double>(hazards)) /
                                             (theirs / static_cast<double>(floor.hazards()))
                                       : 0;
  state.counters["floor_hazards"] = static_cast<double>(floor.hazards());
}
BENCHMARK(BM_FrameBesideFloor)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same frame during a boss fight (the boss firing pairs, the camera
// shaking), with the allies firing volleys and the speed skill's double time.
void BM_FrameWithHazardsInAFight(benchmark::State& state) {
  Game game;
  game.settings.set("debug.controls", "1");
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
  steadyFrames(state, game, crowd, hazards);
  state.counters["fight_on"] = fight->isAvaliable ? 1 : 0;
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
