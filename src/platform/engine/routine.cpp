/*
 * Runs coroutines whose waits are kept in their own promise, as a clock time or a frame number.
 * start() stores an entry and runs the body to its first wait; resumeDue() later resumes those
 * whose wait has ended. Both go through resumeEntry(), which keeps the id in running_ while the
 * body executes. Stopping a routine destroys its frame at once unless its id is there; then the
 * frame goes when the body next suspends. Emptied entries stay listed until compact() erases them.
 */
#include "platform/engine/routine.h"

#include <algorithm>

namespace vortiga {

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  auto& p = h.promise();
  p.resumeAt = p.scheduler->clock() + seconds;
  // resumeDue() prefers a frame number of zero or more to the clock, so one left by an earlier
  // nextFrame() is cleared. A 0.5 second wait begun at clock 2.0 ends in the first frame at 2.5 or
  // later.
  p.resumeFrame = -1;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  auto& p = h.promise();
  p.resumeFrame = p.scheduler->frame() + 1;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

void RoutineScheduler::resumeEntry(std::uint64_t id,
                                   std::coroutine_handle<Routine::promise_type> h) {
  ++depth_;
  running_.push_back(id);
  bool threw = false;
  try {
    h.resume();
  } catch (...) {
    threw = true;
    running_.pop_back();
    --depth_;
    // unhandled_exception() rethrows, so final_suspend() never runs and done stays false; the
    // entry is finished here without testing it.
    for (std::size_t j = 0; j < entries_.size(); ++j)
      if (entries_[j].id == id) {
        entries_[j].cancelled = false;
        finish(j);
      }
    if (depth_ == 0) compact();
    throw;
  }
  if (!threw) {
    running_.pop_back();
    --depth_;
    // The body may have started routines and so moved the entries, hence the new search by id.
    for (std::size_t j = 0; j < entries_.size(); ++j) {
      if (entries_[j].id != id) continue;
      if (entries_[j].cancelled || h.promise().done) {
        entries_[j].cancelled = false;
        finish(j);
      }
      break;
    }
  }
}

RoutineHandle RoutineScheduler::start(Behaviour* owner, Routine routine) {
  auto h = routine.release();
  if (!h) return {};
  h.promise().scheduler = this;
  const std::uint64_t id = nextId_++;
  // Listed before the body runs, so that stopAll() and countOf() already find the routine during
  // its first step.
  entries_.push_back({id, owner, h});
  resumeEntry(id, h);
  const bool alive = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.id == id && live(e); });
  if (alive) noteDue(h.promise());
  if (depth_ == 0) compact();
  return alive ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::finish(std::size_t index) {
  auto& e = entries_[index];
  if (!e.handle) return;
  if (std::find(running_.begin(), running_.end(), e.id) != running_.end()) {
    // Its body is on the stack: destroying the frame now is not allowed.
    e.cancelled = true;
    e.owner = nullptr;
    return;
  }
  e.handle.destroy();
  e.handle = {};
  e.owner = nullptr;
  dirty_ = true;
}

void RoutineScheduler::compact() {
  if (!dirty_) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  dirty_ = false;
}

void RoutineScheduler::stop(RoutineHandle h) {
  if (!h) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id == h.id) {
      finish(i);
      break;
    }
  }
  if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll(Behaviour* owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == owner && entries_[i].handle) finish(i);
  if (depth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
  if (!h) return false;
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.id == h.id && live(e); });
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return live(e); }));
}

std::size_t RoutineScheduler::countOf(const Behaviour* owner) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [&](const Entry& e) { return live(e) && e.owner == owner; }));
}

void RoutineScheduler::noteDue(const Routine::promise_type& p) {
  if (p.resumeFrame >= 0) {
    if (p.resumeFrame < dueFrame_) dueFrame_ = p.resumeFrame;
  } else if (p.resumeAt < dueTime_) {
    dueTime_ = p.resumeAt;
  }
}

void RoutineScheduler::reckonDue() {
  dueTime_ = INFINITY;
  dueFrame_ = LLONG_MAX;
  for (const Entry& e : entries_)
    if (live(e)) noteDue(e.handle.promise());
}

void RoutineScheduler::resumeDue() {
  const std::size_t n = entries_.size();  // routines started from here wait for next frame
  const double now = clock();
  const long long frameNow = frame();
  // With dueFrame_ 8 and dueTime_ 2.5, frame 7 at clock 2.4 returns here, while frame 7 at clock
  // 2.6 goes on to the scan.
  if (frameNow < dueFrame_ && !(now >= dueTime_)) return;
  ++depth_;
  try {
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (!live(e)) continue;
      auto& p = e.handle.promise();
      const bool due = p.resumeFrame >= 0 ? frameNow >= p.resumeFrame : now >= p.resumeAt;
      if (due) resumeEntry(e.id, e.handle);
    }
  } catch (...) {
    --depth_;
    compact();
    // Whatever is left is looked at again next frame.
    dueTime_ = -INFINITY;
    dueFrame_ = LLONG_MIN;
    throw;
  }
  --depth_;
  if (depth_ == 0) compact();
  // noteDue() only lowers the two limits, so they are rebuilt from the live entries; a limit
  // already passed would make every later frame scan the list.
  reckonDue();
}

}  // namespace vortiga
