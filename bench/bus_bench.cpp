// The event bus at the scale of a full object pool: subscribes and
// unsubscribes of N handlers, a play field holding N pooled hazards opened and
// closed, and the heap allocations of a raise. Each should grow linearly in N
// (the reported complexity) and a raise should allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench_game.h"
#include "core/event_manager.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/event.h"

#include "counting_new.h"

using bench::newCalls;

namespace vortiga {
namespace {

class Probe : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Probe)
  void Hit() { ++hits; }
  int hits = 0;
};

std::vector<std::unique_ptr<Probe>> probes(std::size_t n) {
  std::vector<std::unique_ptr<Probe>> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(std::make_unique<Probe>());
  return out;
}

// N subscriptions, then N unsubscriptions oldest first (the order a scene
// unloads in, and the far end of the list from where removal looks first).
void BM_SubscribeThenUnsubscribe(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto targets = probes(n);
  Event event;
  for (auto _ : state) {
    for (const auto& p : targets) event.subscribe(Handler::of<&Probe::Hit>(p.get()));
    for (const auto& p : targets) event.unsubscribe(Handler::of<&Probe::Hit>(p.get()));
  }
  state.SetComplexityN(state.range(0));
  state.counters["per_handler"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SubscribeThenUnsubscribe)
    ->RangeMultiplier(3)
    ->Range(1000, 30000)
    ->Arg(30000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The play field with N pooled hazards: they are spawned, start (and subscribe
// to the bus) in one frame, and go when the field is closed for the menu.
void BM_PooledHazardsLoadedAndUnloaded(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<bench::Game>();
    game->start();
    const Prefab* rain = game->scene().findPrefab("RainDrop");
    state.ResumeTiming();
    // Apart from each other and beyond the borders, so the physics has no pairs to report.
    for (std::size_t i = 0; i < n; ++i) {
      const float x = 40.0f + static_cast<float>(i % 200) * 1.5f;
      const float y = static_cast<float>(i / 200) * 1.5f;
      game->scene().spawn(rain, {x, y, 0}, Quat::identity());
    }
    game->frame();
    if (EventManager::AgainEvent.size() < n) state.SkipWithError("the hazards did not subscribe");
    game->engine->loadScene(1);
    game->frame();
    if (EventManager::AgainEvent.size() != 0) state.SkipWithError("handlers left behind");
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PooledHazardsLoadedAndUnloaded)
    ->RangeMultiplier(3)
    ->Range(1000, 30000)
    ->Arg(30000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A raise over 1,000 handlers, with the heap allocations per raise.
void BM_Raise(benchmark::State& state) {
  const auto targets = probes(1000);
  Event event;
  for (const auto& p : targets) event.subscribe(Handler::of<&Probe::Hit>(p.get()));
  const std::uint64_t before = newCalls;
  for (auto _ : state) event.raise();
  state.counters["new_per_raise"] =
      static_cast<double>(newCalls - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raise)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vortiga

BENCHMARK_MAIN();
