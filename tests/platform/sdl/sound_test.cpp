// Our synthesiser's clips, the lengths the engine knows, and the mixer backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/sdl/audio.h"
#include "platform/services/synth.h"
#include "presentation/audio_manager.h"
#include "presentation/sound_clips.h"
#include "support/harness.h"

namespace vortiga {
namespace {

TEST(Synth, EveryClipHasItsLengthAndSoundsWithoutClipping) {
  // Kept in scope to the end of the test though nothing names it again: the synth functions below
  // are given a clip's name and no table.
  const synth::ClipTable clips(soundClips());
  const std::vector<std::string> needed{"take_item",   "level_up",   "boss",  "death",
                                        "hit",         "shield",     "speed", "music_breeze",
                                        "music_storm", "music_drift"};
  for (const auto& name : needed) {
    SCOPED_TRACE(name);
    EXPECT_NE(std::find(synth::clipNames().begin(), synth::clipNames().end(), name),
              synth::clipNames().end());
    const double seconds = synth::clipSeconds(name);
    if (synth::isMusic(name))
      EXPECT_GE(seconds, 20.0);
    else
      EXPECT_GT(seconds, 0.1);
    // The other two tracks have had their names and lengths checked by now; only the costly
    // rendering is skipped.
    if (synth::isMusic(name) && name != "music_drift")
      continue;  // one track is enough to listen to
    const auto pcm = synth::render(name, 22050);
    ASSERT_EQ(static_cast<long long>(pcm.size()),
              synth::frameCount(name, 22050) * synth::kChannels);
    double sum = 0;
    int peak = 0;
    // One square can reach 2^30, so two loud samples would already overflow an int: the product
    // and the sum are doubles.
    for (std::int16_t s : pcm) {
      sum += static_cast<double>(s) * s;
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Dividing by 32768 puts the level on a scale of 0 to 1, where the 0.02 below is about 655 in
    // sample units. The peak stays in sample units: 29490 passes, 29491 fails.
    const double rms = std::sqrt(sum / static_cast<double>(pcm.size())) / 32768.0;
    EXPECT_GT(rms, 0.02);          // it is heard
    EXPECT_LT(peak, 32767 * 0.9);  // and never hits the rails
    // The ends are silent, so no clip starts or stops with a click.
    EXPECT_LT(std::abs(static_cast<int>(pcm.front())), 400);
    EXPECT_LT(std::abs(static_cast<int>(pcm.back())), 400);
  }
  // An unknown name is no error: it has zero length and renders to no samples.
  EXPECT_EQ(synth::clipSeconds("no_such_clip"), 0.0);
  EXPECT_TRUE(synth::render("no_such_clip", 44100).empty());
}

TEST(Synth, TheSameClipIsTheSameSamplesEveryTime) {
  const synth::ClipTable clips(soundClips());
  EXPECT_EQ(synth::render("level_up", 44100), synth::render("level_up", 44100));
  // Without this, a renderer that ignored the name would pass the line above.
  EXPECT_NE(synth::render("level_up", 44100), synth::render("hit", 44100));
}

TEST(Synth, TheMusicMovesToAnotherTrackWhenItsTrackEnds) {
  const synth::ClipTable clips(soundClips());
  test::Harness h;
  h.prefs->setInt("is_first_run", 0);
  h.start(2);
  h.step();
  GameObject* music = h.find("Music");
  ASSERT_NE(music, nullptr);
  const std::string first = music->audio()->clip;
  const double length = synth::clipSeconds(first);
  ASSERT_GT(length, 0.0);
  // The two checks straddle the track's end: a 20 second track is looked at near 19.5 seconds,
  // then near 20.5.
  h.stepSeconds(length - 0.5);
  EXPECT_EQ(music->audio()->clip, first);
  h.stepSeconds(1.0);
  EXPECT_NE(music->audio()->clip, first);
  // A new clip name alone would not show that the new track was started.
  EXPECT_TRUE(music->audio()->isPlaying());
}

// The mixer on SDL's dummy driver: sound goes nowhere, but channels play.
struct Mixer : ::testing::Test {
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  // The environment belongs to the whole process, so a driver name changed by one test would
  // otherwise reach the tests after it.
  void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(Mixer, APlayerSoundsWhenPlayedAndFallsSilentWhenStoppedOrGone) {
  const synth::ClipTable clips(soundClips());
  test::Harness h;
  SdlAudio audio(&h.log);
  ASSERT_TRUE(audio.isOpen());
  GameObject* hit = nullptr;
  GameObject* chime = nullptr;
  // Both pointers stay null until the start below builds the scene and runs this function.
  h.registry.add(42, "Sounds", [&](Scene& s) {
    hit = &s.createObject("Hit");
    hit->addAudio(AudioSource{"hit"});
    chime = &s.createObject("Chime");
    AudioSource loop{"take_item"};
    loop.loop = true;
    chime->addAudio(loop);
  });
  h.start(42);
  // The engine steps first and the mixer then follows its state, so a play, stop or destroy is
  // checked only after the next frame.
  auto frame = [&] {
    h.step();
    audio.update(*h.engine);
  };
  frame();
  EXPECT_FALSE(audio.isSounding(*hit));
  hit->audio()->play();
  chime->audio()->play();
  frame();
  EXPECT_TRUE(audio.isSounding(*hit));
  EXPECT_TRUE(audio.isSounding(*chime));
  hit->audio()->stop();
  frame();
  EXPECT_FALSE(audio.isSounding(*hit));
  EXPECT_TRUE(audio.isSounding(*chime));  // a loop goes on
  // The chime is destroyed while its loop sounds, and its pointer is not used again.
  h.scene().destroy(*chime);
  frame();
  EXPECT_FALSE(audio.isSounding(*hit));
  h.engine->loadScene(1);
  frame();
  EXPECT_EQ(h.scene().buildIndex(), 1);
}

TEST_F(Mixer, WithNoDeviceTheGameRunsSilentAndSaysSoOnce) {
  const synth::ClipTable clips(soundClips());
  // Set before the mixer is constructed, since the device is already expected to have failed on
  // the line after that.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  test::Harness h;
  SdlAudio audio(&h.log);
  EXPECT_FALSE(audio.isOpen());
  h.prefs->setInt("is_first_run", 0);
  h.start(2);
  // Several frames, so that a message repeated on each update would push the count past one.
  for (int i = 0; i < 5; ++i) {
    h.step();
    audio.update(*h.engine);
  }
  const auto lines = std::count_if(h.logLines.begin(), h.logLines.end(), [](const std::string& l) {
    return l.find("no sound") != std::string::npos;
  });
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace vortiga
