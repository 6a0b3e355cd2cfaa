// The synthesiser's samples for the game's clips: fixed for every clip (a
// change to a sound must change these figures on purpose), and the same when a
// clip is streamed in stretches of any size as when it is made whole.
#include "platform/services/synth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "presentation/sound_clips.h"

namespace vortiga {
namespace {

std::uint64_t fnv(const std::vector<std::int16_t>& pcm) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::int16_t s : pcm) {
    const auto u = static_cast<std::uint16_t>(s);
    h = (h ^ (u & 0xffu)) * 1099511628211ULL;
    h = (h ^ (u >> 8)) * 1099511628211ULL;
  }
  return h;
}

// Reads the whole stream in uneven pieces, as a device's pulls come.
std::vector<std::int16_t> streamed(synth::Stream& s) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(s.frames()) * synth::kChannels);
  long long at = 0;
  for (int k = 0;; ++k) {
    const long long want = 100 + (k * 37) % 1500;
    const long long got = s.read(out.data() + at * synth::kChannels, want);
    at += got;
    if (got < want) break;
  }
  out.resize(static_cast<std::size_t>(at) * synth::kChannels);
  return out;
}

struct Samples {
  const char* clip;
  int rate;
  std::size_t size;
  std::uint64_t hash;
};

// Effects are made whole; the tracks at the usual device rates are streamed,
// from the levels the synthesiser knows for them.
constexpr Samples kSamples[] = {
    {"take_item", 44100, 39690u, 0x2307b659c477fb6dull},
    {"level_up", 44100, 97020u, 0x53d934b9103f176dull},
    {"boss", 44100, 158760u, 0x6eb3a70f226d70cull},
    {"death", 44100, 114660u, 0xffb1472821cbcf3dull},
    {"hit", 44100, 26460u, 0xbe09612dd2be13c4ull},
    {"shield", 44100, 70560u, 0xa2aaaf984c64a432ull},
    {"speed", 44100, 52920u, 0x61e800718b2942abull},
    {"music_breeze", 44100, 3663692u, 0x2da244ec44215d03ull},
    {"music_storm", 44100, 3360000u, 0x174b8f2307ef6980ull},
    {"music_drift", 44100, 3175200u, 0x337474ab71aadc41ull},
    {"music_breeze", 48000, 3987692u, 0xec88a5193f461ddaull},
    {"music_storm", 48000, 3657142u, 0x938257540a732a9full},
    {"music_drift", 48000, 3456000u, 0x4594ceb127139ad7ull},
};

TEST(Synth, EveryClipKeepsItsSamples) {
  const synth::ClipTable clips(soundClips());
  for (const Samples& want : kSamples) {
    SCOPED_TRACE(std::string(want.clip) + " at " + std::to_string(want.rate));
    std::vector<std::int16_t> pcm;
    if (synth::isMusic(want.clip)) {
      synth::Stream s(want.clip, want.rate);
      EXPECT_TRUE(s.ready());  // a known level: music starts at once
      pcm = streamed(s);
    } else {
      pcm = synth::render(want.clip, want.rate);
    }
    EXPECT_EQ(pcm.size(), want.size);
    EXPECT_EQ(fnv(pcm), want.hash);
  }
}

TEST(Synth, AStreamOfUnknownLevelIsMeasuredInStepsThenPlaysTheSameSamples) {
  const synth::ClipTable clips(soundClips());
  // 22050 is no device rate the synthesiser knows a level for.
  for (const char* clip : {"boss", "music_drift"}) {
    SCOPED_TRACE(clip);
    const std::vector<std::int16_t> whole = synth::render(clip, 22050);
    synth::Stream s(clip, 22050);
    EXPECT_EQ(s.frames(), synth::frameCount(clip, 22050));
    EXPECT_EQ(streamed(s), whole);
    // Back to the start, and past a second of it.
    s.restart();
    EXPECT_EQ(s.position(), 0);
    s.skip(22050);
    EXPECT_EQ(s.position(), 22050);
    std::vector<std::int16_t> next(200 * synth::kChannels);
    ASSERT_EQ(s.read(next.data(), 200), 200);
    EXPECT_TRUE(std::equal(next.begin(), next.end(), whole.begin() + 22050 * synth::kChannels));
  }
  // A level not known at all is learned a step at a time.
  synth::Stream fresh("speed", 16000);
  EXPECT_FALSE(fresh.ready());
  int steps = 0;
  while (!fresh.prepare(1000)) ++steps;
  EXPECT_GT(steps, 3);
  EXPECT_EQ(streamed(fresh), synth::render("speed", 16000));

  synth::Stream none("no_such_clip", 44100);
  EXPECT_EQ(none.frames(), 0);
  EXPECT_TRUE(none.ready());
  std::int16_t buf[4];
  EXPECT_EQ(none.read(buf, 2), 0);
}

// On a low-rate device a high note steps a whole cycle or more per sample; every
// track, made in steps as the stream makes it, is still the track made at once
// (under the sanitizers this also shows no read past a wavetable).
TEST(Synth, EveryTrackStreamedAtALowRateIsTheWholeRender) {
  const synth::ClipTable clips(soundClips());
  int tracks = 0;
  for (const std::string& name : synth::clipNames()) {
    if (!synth::isMusic(name)) continue;
    ++tracks;
    synth::Stream s(name, 8000);
    int steps = 1;
    while (!s.prepare(1000)) ++steps;
    EXPECT_GT(steps, 20) << name << " is measured in too few steps to spread over frames";
    EXPECT_EQ(streamed(s), synth::render(name, 8000)) << name;
  }
  EXPECT_GT(tracks, 0);
}

}  // namespace
}  // namespace vortiga
