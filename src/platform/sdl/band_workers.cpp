#include "platform/sdl/band_workers.h"

#include <algorithm>
#include <chrono>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vortiga {

namespace {
// How long a woken worker waits awake for its job.
constexpr auto kAwake = std::chrono::milliseconds(1);

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}
}  // namespace

BandWorkers::BandWorkers(int most) {
#ifndef __EMSCRIPTEN__
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  const int n = std::clamp(cores - 1, 0, std::max(0, most));
  for (int i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
#else
  (void)most;
#endif
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void BandWorkers::wake() {
  {
    std::lock_guard lock(mutex_);
    if (sleeping_ == 0) return;  // all awake already
    ++wakes_;
  }
  // One worker, which wakes the others: waking each costs the waker a few
  // microseconds, spent off the asking thread this way.
  wake_.notify_one();
}

void BandWorkers::wakeAhead() {
  if (!threads_.empty()) wake();
}

void BandWorkers::run(int bands, const std::function<void(int)>& paint) {
  if (bands <= 0) return;
  if (threads_.empty() || bands == 1) {
    for (int b = 0; b < bands; ++b) paint(b);
    return;
  }
  // The job is in place before any claim of it can be made: paint_ and done_
  // first, then the counter that hands out its bands.
  paint_ = &paint;
  done_.store(0, std::memory_order_relaxed);
  next_.store(static_cast<std::uint64_t>(bands) << 32, std::memory_order_release);
  jobs_.fetch_add(1, std::memory_order_release);
  wake();  // those awake for it (wakeAhead) have it already
  claim();
  // Only bands already being painted are left: a wait as long as one band's.
  while (done_.load(std::memory_order_acquire) < bands) pause();
}

void BandWorkers::claim() {
  for (;;) {
    const std::uint64_t v = next_.fetch_add(1, std::memory_order_acq_rel);
    const auto limit = static_cast<std::uint32_t>(v >> 32), band = static_cast<std::uint32_t>(v);
    if (band >= limit) return;
    (*paint_)(static_cast<int>(band));
    done_.fetch_add(1, std::memory_order_release);
  }
}

void BandWorkers::work() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  pthread_setname_np(pthread_self(), "vortiga-bands");  // as profilers and debuggers show it
#endif
  std::uint64_t woken = 0, seen = jobs_.load(std::memory_order_acquire);
  for (;;) {
    bool others = false;
    {
      std::unique_lock lock(mutex_);
      ++sleeping_;
      wake_.wait(lock, [&] { return stop_ || wakes_ != woken; });
      --sleeping_;
      if (stop_) return;
      woken = wakes_;
      others = sleeping_ > 0;
    }
    if (others) wake_.notify_all();
    // Awake for a job that has come or is about to.
    const auto until = std::chrono::steady_clock::now() + kAwake;
    for (int spins = 0;; ++spins) {
      if (const std::uint64_t j = jobs_.load(std::memory_order_acquire); j != seen) {
        seen = j;
        claim();
        break;
      }
      if ((spins & 63) == 63 && std::chrono::steady_clock::now() >= until) break;
      pause();
    }
  }
}

}  // namespace vortiga
