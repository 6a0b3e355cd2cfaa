#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine PauseAfterDeath() {
//     scene().time().timeScale = 0.1f;
//     co_await waitSeconds(0.05f);   // scaled seconds
//     ...
//   }
//
// A behaviour starts one with startRoutine(); its first step runs at once, up
// to the first wait. `co_await waitSeconds(s)` resumes in the first frame whose
// scaled clock has reached the clock at the wait plus s; `co_await nextFrame()`
// resumes in the next frame. Routines die with their behaviour, and when its
// object is deactivated.
#include <climits>
#include <cmath>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/slab.h"

namespace vortiga {

class RoutineScheduler;
class Behaviour;

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    double resumeAt = 0;         // scaled clock at which a timed wait ends
    long long resumeFrame = -1;  // frame at which a one-frame wait ends
    bool done = false;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() { throw; }
    // A routine's frame is stored in the engine's slabs: starting one
    // allocates nothing once a frame of its size has been given back.
    static void* operator new(std::size_t size) { return detail::slabTake(size, 16); }
    static void operator delete(void* p, std::size_t size) { detail::slabGive(p, size, 16); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

// Handle to one started routine; it can tell whether the routine still runs.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) {
  return {seconds};
}
inline NextFrame nextFrame() {
  return {};
}

// Runs the routines of one scene. Owned by the scene; the engine calls
// resumeDue() once per frame, after the updates.
class RoutineScheduler {
 public:
  RoutineScheduler(const double* clock, const long long* frame) : clock_(clock), frame_(frame) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Takes the routine, runs its first step at once and keeps it if it waits.
  RoutineHandle start(Behaviour* owner, Routine routine);
  void stop(RoutineHandle h);
  void stopAll(Behaviour* owner);
  bool isRunning(RoutineHandle h) const;
  // Resumes every routine whose wait has ended; routines started during this
  // call run their first step at once and are looked at again next frame.
  void resumeDue();
  std::size_t count() const;
  std::size_t countOf(const Behaviour* owner) const;

  double clock() const { return *clock_; }
  long long frame() const { return *frame_; }

 private:
  struct Entry {
    std::uint64_t id;
    Behaviour* owner;
    std::coroutine_handle<Routine::promise_type> handle;
    bool cancelled = false;  // stopped while its body runs: destroyed when it next suspends
  };
  void resumeEntry(std::uint64_t id, std::coroutine_handle<Routine::promise_type> h);
  bool live(const Entry& e) const { return e.handle && !e.cancelled; }
  void finish(std::size_t index);
  void compact();

  const double* clock_;
  const long long* frame_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;                       // nesting of resumeDue/start, to defer compaction
  std::vector<std::uint64_t> running_;  // ids whose bodies are executing now, innermost last
  bool dirty_ = false;                  // some entries were emptied and wait for compaction
  // No routine is due before both of these: the earliest timed wait's end and
  // the earliest frame wait's frame. A frame before them looks at no entry.
  void noteDue(const Routine::promise_type& p);
  void reckonDue();
  double dueTime_ = INFINITY;
  long long dueFrame_ = LLONG_MAX;
};

}  // namespace vortiga
