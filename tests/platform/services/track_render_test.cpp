// A track made a step at a time is the track made at once, sample for sample.
#include <gtest/gtest.h>

#include "platform/services/synth.h"

using namespace vortiga;

TEST(TrackRender, StepsGiveTheSameSamplesAsOneRender) {
  int tracks = 0;
  for (const std::string& name : synth::clipNames()) {
    if (!synth::isMusic(name)) continue;
    ++tracks;
    synth::TrackRender slices(name, 8000);
    int calls = 1;
    while (!slices.work(0)) ++calls;  // one step a call
    EXPECT_GT(calls, 20) << name << " is made in too few steps to spread over frames";
    EXPECT_EQ(slices.take(), synth::render(name, 8000)) << name;
  }
  EXPECT_GT(tracks, 0);
  synth::TrackRender effect("level_up", 8000);
  EXPECT_TRUE(effect.work(0));
  EXPECT_TRUE(effect.take().empty());
}
