#pragma once
// A few threads that paint bands of a picture beside the thread that asks.
// The asking thread paints bands too, claiming them from the same counter, so
// a frame never waits for a worker to wake: it waits at most for the bands
// already claimed to be finished. Where there are no threads (a page) or a
// single core, there are no workers and the asking thread paints every band.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vortiga {

class BandWorkers {
 public:
  // Up to `most` workers, fewer on a machine with few cores (none on one).
  explicit BandWorkers(int most);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }
  // Wakes the workers ahead of a run() that is about to come (a thread takes
  // a while to wake; the first one woken wakes the others): they wait for it
  // awake, for a millisecond at most, then sleep again.
  void wakeAhead();
  // Calls paint(band) once for every band in [0, bands), on this thread and
  // the workers, and returns when every call has returned. Calls for different
  // bands may run at once.
  void run(int bands, const std::function<void(int)>& paint);

 private:
  void work();
  void wake();
  // Claims bands of the current job until none is left.
  void claim();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::uint64_t wakes_ = 0;  // under mutex_
  int sleeping_ = 0;         // under mutex_
  bool stop_ = false;        // under mutex_
  // The job: its band count in the top half, the next band to claim in the
  // bottom one, so a claim reads both at once (a late worker's claim of a job
  // already finished finds it full, or claims a band of the next one).
  std::atomic<std::uint64_t> next_{0};
  std::atomic<std::uint64_t> jobs_{0};  // how many jobs were set
  std::atomic<int> done_{0};
  const std::function<void(int)>* paint_ = nullptr;
};

}  // namespace vortiga
