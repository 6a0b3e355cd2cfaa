// The band workers: every band painted once a run, and all of it done when
// run() returns, however the workers happen to be awake or asleep.
#include "platform/sdl/band_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vortiga {
namespace {

TEST(BandWorkers, EveryBandIsPaintedOnceAndDoneWhenTheRunReturns) {
  // With no workers (a page, one core) and with some; runs of one band to
  // many, the workers woken ahead, left to sleep, or in between.
  for (const int most : {0, 1, 5}) {
    SCOPED_TRACE("workers " + std::to_string(most));
    BandWorkers workers(most);
    std::vector<std::atomic<int>> calls(40);
    std::vector<int> painted(40 * 16, -1);
    int wrong = 0;
    for (int run = 0; run < 400; ++run) {
      if (run % 3 == 0) workers.wakeAhead();
      if (run % 50 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const int bands = 1 + run % 40;
      for (auto& c : calls) c = 0;
      workers.run(bands, [&](int b) {
        ++calls[static_cast<std::size_t>(b)];
        for (int i = 0; i < 16; ++i) painted[static_cast<std::size_t>(b * 16 + i)] = run;
      });
      for (int b = 0; b < 40; ++b) {
        wrong += calls[static_cast<std::size_t>(b)] != (b < bands ? 1 : 0);
        for (int i = 0; b < bands && i < 16; ++i)
          wrong += painted[static_cast<std::size_t>(b * 16 + i)] != run;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(workers.workers(), most);
  }
}

}  // namespace
}  // namespace vortiga
