// The music player's endless sequence of tracks and the stored music volume.
#include "presentation/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Runs an AudioManager in a small scene of its own and watches the music player to see which track
// starts and when. Rig registers the scene, optionally stores a volume first, and starts it, so
// the first track is already playing when a test begins. next() then steps frames and collects the
// tracks that follow. The later tests use the real scenes 1 and 2 to check the menu's music and
// the effects.
constexpr int kScene = 41;

// A scene of one AudioManager and its music player; clips last half a second.
struct Rig {
  test::Harness h;
  AudioManager* audio = nullptr;

  explicit Rig(std::vector<std::string> files, std::optional<float> stored = std::nullopt) {
    // No value leaves the key absent, which is a different case from storing 0: the first keeps
    // the authored volume, the second is silence.
    if (stored) h.prefs->setFloat(stored_keys::musicVolume, *stored);
    h.registry.add(kScene, "Music", [files](Scene& s) {
      GameObject& o = s.createObject("AudioManager");
      auto& a = o.addBehaviour<AudioManager>();
      GameObject& m = s.createObject("Music", &o);
      AudioSource src;
      // A value other than 0 or 1 lets the tests tell an untouched volume from one that was
      // clamped or set to full.
      src.volume = 0.8f;  // authored
      m.addAudio(src);
      a.musicSound = m;
      a.musicFiles = files;
    });
    // Half a second is 30 frames, so a dozen tracks pass in about 360 steps.
    for (const char* c : {"a", "b", "c"}) h.engine->setClipLength(c, 0.5);
    h.start(kScene);
    h.step();
    audio = h.behaviour<AudioManager>();
  }
  AudioSource& player() { return *h.find("Music")->audio(); }
  // The tracks that start over the next `n` starts (each end starts the next).
  std::vector<std::string> next(int n) {
    std::vector<std::string> out;
    // Starts are recognised by the play counter and not by the clip's name, because a list with
    // one distinct clip starts the same name again and again.
    std::uint64_t plays = player().plays;
    // The limit of 3600 frames, one minute of play, ends the loop if the player stalls. The result
    // is then shorter than n, so callers compare its size or its whole content.
    for (int frames = 0; static_cast<int>(out.size()) < n && frames < 60 * 60; ++frames) {
      h.step();
      if (player().plays != plays) {
        plays = player().plays;
        out.push_back(player().clip);
      }
    }
    return out;
  }
};

TEST(Music, WithTwoTracksEachEndIsFollowedByTheOther) {
  Rig r({"a", "b"});
  // Begins with the track already playing, so the first change is checked as well as the eleven
  // after it.
  std::string last = r.player().clip;
  const auto clips = r.next(12);
  ASSERT_EQ(clips.size(), 12u);
  for (const std::string& clip : clips) {
    EXPECT_NE(clip, last);
    last = clip;
  }
}

TEST(Music, AListWithNoSecondDistinctClipReplaysItsClip) {
  // The second list has three entries but still one distinct clip, so a choice made by position
  // instead of by name could not pretend to find another track.
  for (auto list : {std::vector<std::string>{"a"}, std::vector<std::string>{"a", "a", "a"}}) {
    Rig r(list);
    EXPECT_EQ(r.player().clip, "a");
    EXPECT_EQ(r.next(3), (std::vector<std::string>{"a", "a", "a"})) << list.size();
    r.audio->PlayWithRepeat(0);  // moving on finds nothing else either
    EXPECT_EQ(r.player().clip, "a");
    EXPECT_TRUE(r.player().isPlaying());
  }
}

TEST(Music, PlayWithRepeatReplaysCountTimesThenMovesOn) {
  Rig r({"a", "b", "c"});
  AudioManager& a = *r.audio;
  const std::string first = r.player().clip;
  // With a limit of 2 the counter goes 1, 2 on the same clip, and the third call resets it to 0
  // and changes the track. No frame is stepped between the calls, so no track can end by itself
  // and disturb the count.
  for (int count : {1, 2}) {
    const auto plays = r.player().plays;
    a.PlayWithRepeat(2);
    EXPECT_EQ(a.countOfRepeats, count);
    EXPECT_EQ(r.player().clip, first);
    EXPECT_EQ(r.player().plays, plays + 1);  // from the start again
  }
  a.PlayWithRepeat(2);
  EXPECT_EQ(a.countOfRepeats, 0);
  EXPECT_NE(r.player().clip, first);
}

TEST(Music, TheStoredVolumeIsHeldInRangeAndSilenceStillAdvances) {
  struct Case {
    std::optional<float> stored;
    float expected;
  } cases[] = {{std::nullopt, 0.8f}, {0.0f, 0.0f}, {0.25f, 0.25f},  {7.0f, 1.0f},
               {-3.0f, 0.0f},        {NAN, 0.8f},  {INFINITY, 1.0f}};
  for (const Case& c : cases) {
    Rig r({"a", "b"}, c.stored);
    const std::string what = c.stored ? std::to_string(*c.stored) : "none";
    EXPECT_FLOAT_EQ(r.player().volume, c.expected) << what;
    EXPECT_EQ(r.next(2).size(), 2u) << what;  // tracks go on, heard or not
  }
}

TEST(MusicVolume, NothingStoredOrNotANumberLeavesThePlayerAsAuthored) {
  test::Harness h;
  EXPECT_FALSE(storedMusicVolume(*h.prefs));
  h.prefs->setFloat(stored_keys::musicVolume, NAN);
  EXPECT_FALSE(storedMusicVolume(*h.prefs));
  h.prefs->setString(stored_keys::musicVolume, "loud");  // another type reads as the default
  EXPECT_FALSE(storedMusicVolume(*h.prefs));
  h.prefs->setFloat(stored_keys::musicVolume, 0.5f);
  EXPECT_EQ(storedMusicVolume(*h.prefs), 0.5f);
}

TEST(MenuMusic, TheMenuPlaysTheFieldsTracksAtTheStoredVolume) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.prefs->setFloat(stored_keys::musicVolume, 0.4f);
  h.start(1);
  h.step();
  const AudioSource* music = h.find("Music")->audio();
  EXPECT_TRUE(music->isPlaying());
  // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
  // open which of the tracks was picked.
  EXPECT_EQ(music->clip.rfind("music_", 0), 0u);
  EXPECT_FLOAT_EQ(music->volume, 0.4f);
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

TEST(Effects, AnEffectPlayedAgainRestartsAndEachEffectHasItsOwnPlayer) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(2);
  h.step();
  AudioManager* a = h.behaviour<AudioManager>();
  ASSERT_NE(a, nullptr);
  AudioSource* hit = a->hitSound->audio();
  AudioSource* shield = a->shieldsound->audio();
  a->PlayHitSound();
  // Lets some frames pass so that the second start gets a later time than the first; without them
  // startedAt could not show the restart.
  h.step(3);
  const auto plays = hit->plays;
  const double started = hit->startedAt;
  a->PlayHitSound();  // while it plays: from the start again
  h.step();
  // Exactly one more start: the repeated call neither gets ignored nor starts the effect twice.
  EXPECT_EQ(hit->plays, plays + 1);
  EXPECT_GT(hit->startedAt, started);
  a->PlayShieldSound();
  h.step();
  EXPECT_TRUE(hit->isPlaying());
  EXPECT_TRUE(shield->isPlaying());  // the two overlap
}

}  // namespace
}  // namespace vortiga
