#pragma once
// The synthesiser: every sound effect and music track is written as PCM from
// code, the same samples on every run. No audio library here, so the headless
// build knows the clip lengths too. The engine has the instruments, the room
// and the making of samples; what the clips are (their notes, lengths and
// levels) is the game's, which installs its table of clips (ClipTable) at boot.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vortiga {

namespace synth {

// Samples are interleaved stereo, signed 16-bit.
inline constexpr int kChannels = 2;

// A fixed-seed generator, so noise (and a score's choices) are the same on every run.
struct Lcg {
  std::uint32_t s;
  std::uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s;
  }
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float noise() { return uniform() * 2.0f - 1.0f; }
};

// The frequency of a MIDI note (69 is A at 440 Hz).
double midiFreq(double note);

// The waveforms a sweep is made of.
enum class Wave { Sine, Saw, Square };

struct Score;

// A clip being written: its notes, each an instrument's, placed in seconds
// from the start (`vel` its loudness, `pan` from -1 left to 1 right, `send`
// how much goes into the echo and the room); then its room and how it ends.
class Sheet {
 public:
  explicit Sheet(Score& score) : score_(score) {}

  // A plucked string.
  void pluck(double start, double seconds, double freq, float vel, float pan, float send,
             std::uint32_t seed, float brightness = 0.5f);
  // Two slightly detuned soft saws, low-passed at `cutoffHz`.
  void pad(double start, double seconds, double freq, float vel, float pan, float send,
           double attack = 0.35, double release = 0.6, double cutoffHz = 560);
  void bass(double start, double seconds, double freq, float vel);
  // An electric-piano bell (frequency modulation: `ratio`, `index`, `decay` per second).
  void bell(double start, double seconds, double freq, float vel, float pan, float send,
            double ratio = 2.0, double index = 1.6, double decay = 2.5);
  // A square lead.
  void lead(double start, double seconds, double freq, float vel, float pan, float send);
  void kick(double start, float vel);
  void hat(double start, float vel, float pan, double decay, std::uint32_t seed);
  void snare(double start, float vel, std::uint32_t seed);
  // A glide from f0 to f1 Hz.
  void sweep(double start, double seconds, double f0, double f1, float vel, float pan, Wave wave,
             double attack, double release, float send = 0.2f);
  // Filtered noise, its colour moving from c0 to c1.
  void whoosh(double start, double seconds, float c0, float c1, float vel, std::uint32_t seed,
              float send = 0.3f);
  // The echo (its delay and feedback) and the room, and how loud each is.
  void space(double delaySeconds, float feedback, float echoLevel, float roomLevel);
  // The loudest frame is made `peak`; the ends fade in and out over these seconds.
  void finish(float peak, double fadeIn, double fadeOut);

 private:
  Score& score_;
};

// A clip: its name, its length (known without making it), whether it is
// music (played through a Stream), how it is written, and its loudest frame
// at the usual device rates as measured, so music plays at once (the game's
// tests check each against the samples).
struct Clip {
  std::string name;
  double seconds = 0;
  bool music = false;
  std::function<void(Sheet&)> write;
  struct Peak {
    int rate;
    float peak;
  };
  std::vector<Peak> knownPeaks;
};

// The clips the synthesiser knows while it lives (the boot holds one; the
// clips must outlive it); the table it replaced comes back when it ends.
// Without one, the synthesiser knows no clip.
class ClipTable {
 public:
  explicit ClipTable(const std::vector<Clip>& clips);
  ~ClipTable();
  ClipTable(const ClipTable&) = delete;
  ClipTable& operator=(const ClipTable&) = delete;

 private:
  std::vector<std::string> names_;
  const std::vector<Clip>* previous_;
  const std::vector<std::string>* previousNames_;
};

// Every clip the synthesiser knows, in the table's order.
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
