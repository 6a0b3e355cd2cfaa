/*
 * Makes pictures on one worker thread and hands them over by key. A job goes from waiting to
 * making to done, and stays in the map until it is taken; the queue holds only the keys of waiting
 * jobs. One mutex guards both, and one condition variable wakes the worker for new work and take()
 * for a finished picture.
 */
#include "platform/sdl/ahead_maker.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/sdl/art_pixels.h"

namespace vortiga {

std::size_t AheadMaker::KeyHash::operator()(const Key& k) const {
  return std::hash<std::string>{}(k.art) ^
         (static_cast<std::size_t>(k.w) * 0x9e3779b97f4a7c15ULL + static_cast<std::size_t>(k.h));
}

AheadMaker::~AheadMaker() {
  {
    // Set under the mutex, so the worker cannot miss the wake-up between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AheadMaker::ask(const Key& key, const std::string& svg) {
  std::lock_guard lock(mutex_);
  Job job;
  job.svg = svg;
  if (!jobs_.try_emplace(key, std::move(job)).second) return;
  queue_.push_back(key);
#ifndef __EMSCRIPTEN__
  if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
#endif
  changed_.notify_all();
}

bool AheadMaker::asked(const Key& key) const {
  std::lock_guard lock(mutex_);
  return jobs_.contains(key);
}

bool AheadMaker::pending(const Key& key) const {
  std::lock_guard lock(mutex_);
  const auto it = jobs_.find(key);
  return it != jobs_.end() && it->second.state != State::Done;
}

AheadMaker::Made AheadMaker::take(const Key& key) {
  std::unique_lock lock(mutex_);
  const auto it = jobs_.find(key);
  if (it == jobs_.end()) return {};
  if (it->second.state == State::Waiting) {
    // The key leaves the queue together with its job; left behind, it would make the worker look
    // up a job that is gone, and at() would throw.
    queue_.erase(std::find(queue_.begin(), queue_.end(), key));
    jobs_.erase(it);
    return {};
  }
  changed_.wait(lock, [&] { return it->second.state == State::Done; });
  Made made = std::move(it->second.made);
  jobs_.erase(it);
  return made;
}

void AheadMaker::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    const Key key = std::move(queue_.front());
    queue_.pop_front();
    // The reference stays good while the lock is released: adding jobs may rehash the map but does
    // not move its elements.
    Job& job = jobs_.at(key);  // a job stays while it is being made: take() waits for it
    job.state = State::Making;
    const std::string svg = job.svg;
    // Rasterising and storing run without the lock, so ask(), asked() and pending() need not wait
    // for a slow picture.
    lock.unlock();
    Made m;
    m.surface = rasterise(svg, key.w, key.h);
    m.made = m.surface != nullptr;
    if (m.surface && cache_.enabled()) {
      cache_.store(svg, key.w, key.h, static_cast<const std::uint32_t*>(m.surface->pixels),
                   m.surface->pitch);
      m.surface.reset();
    }
    lock.lock();
    job.made = std::move(m);
    job.state = State::Done;
    changed_.notify_all();
  }
}

}  // namespace vortiga
