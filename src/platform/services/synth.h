#pragma once
// The game's own synthesiser: every sound effect and music track is written as
// PCM from code, the same samples on every run. No audio library here, so the
// headless build knows the clip lengths too.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vortiga {

namespace synth {

// Samples are interleaved stereo, signed 16-bit.
inline constexpr int kChannels = 2;

// Every clip the synthesiser knows: the effects, then the music tracks.
const std::vector<std::string>& clipNames();
bool isMusic(std::string_view clip);
// Length in seconds, from the clip's arrangement alone (nothing is rendered);
// 0 for a clip the synthesiser does not know.
double clipSeconds(std::string_view clip);
// Frames a render at `sampleRate` holds: the length rounded to whole frames.
long long frameCount(std::string_view clip, int sampleRate);
// Renders the whole clip: frameCount() frames of interleaved stereo, empty
// for an unknown clip. An effect takes a few milliseconds; a music track some
// hundreds, and some tens of megabytes while it is made: play music through a
// Stream instead.
std::vector<std::int16_t> render(std::string_view clip, int sampleRate);

// A clip made as it is played, a stretch of about a thousand frames at a time:
// the same samples as render(), in a few kilobytes. The clip is scaled by its
// loudest frame, so before the first play of a clip at a rate in this process
// its level is measured by making it once unheard: prepare() does that in
// steps, so no one step stalls a frame. Not safe to share between threads.
class Stream {
 public:
  // An unknown clip, or a rate of 0, makes an empty stream.
  Stream(std::string_view clip, int sampleRate);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // The clip's length in frames, and the next frame read() gives.
  long long frames() const;
  long long position() const;
  // Whether the level is known, so read() makes sound at once.
  bool ready() const;
  // Makes up to `budget` frames towards knowing the level; true once known.
  bool prepare(long long budget);
  // Writes up to `n` frames of interleaved stereo from the position on (fewer
  // at the clip's end) and returns how many; prepares first if need be.
  long long read(std::int16_t* out, long long n);
  // Moves the position on by `n` frames, made but unheard.
  void skip(long long n);
  // Back to the first frame.
  void restart();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace synth

}  // namespace vortiga
