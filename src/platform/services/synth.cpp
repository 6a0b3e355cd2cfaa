#include "platform/services/synth.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>


namespace vortiga {
namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- the pieces ------------------------------------------------------------------

// A music track: a chord progression over a scale, a tempo and a style. Its
// length follows from bars and tempo alone, so the engine can know it cheaply.
enum class Style { Breeze, Storm, Drift };

struct TrackDef {
  const char* name;
  Style style;
  double bpm;
  int bars;
  int root;                   // MIDI note of the key's tonic
  std::array<int, 7> scale;   // semitones of the scale's degrees
  std::array<int, 4> chords;  // scale degree of each bar's chord, repeating
  std::uint32_t seed;         // for the melody and the noise
};

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

constexpr TrackDef kTracks[] = {
    // Light and open: plucked arpeggios over I-V-vi-IV in C.
    {"music_breeze", Style::Breeze, 104, 18, 60, kMajor, {0, 4, 5, 3}, 0x2f6b1u},
    // Driving: eighth-note bass, a square lead and a full kit, in D minor.
    {"music_storm", Style::Storm, 126, 20, 62, kMinor, {0, 5, 2, 6}, 0x51c3du},
    // Slow and dreamy: soft pads and electric-piano bells in F.
    {"music_drift", Style::Drift, 80, 12, 65, kMajor, {0, 3, 5, 4}, 0x9e377u},
};

struct EffectDef {
  const char* name;
  double seconds;
};

constexpr EffectDef kEffects[] = {
    {"take_item", 0.45}, {"level_up", 1.1}, {"boss", 1.8},  {"death", 1.3},
    {"hit", 0.3},        {"shield", 0.8},   {"speed", 0.6},
};

const TrackDef* findTrack(std::string_view name) {
  for (const auto& t : kTracks)
    if (name == t.name) return &t;
  return nullptr;
}

const EffectDef* findEffect(std::string_view name) {
  for (const auto& e : kEffects)
    if (name == e.name) return &e;
  return nullptr;
}

double trackSeconds(const TrackDef& t) {
  return t.bars * 4 * 60.0 / t.bpm;
}

// --- small sound sources -----------------------------------------------------------

// A fixed-seed generator, so noise is the same on every run.
struct Lcg {
  std::uint32_t s;
  std::uint32_t next() {
    s = s * 1664525u + 1013904223u;
    return s;
  }
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float noise() { return uniform() * 2.0f - 1.0f; }
};

// One cycle of a waveform, looked up with linear interpolation.
class Wavetable {
 public:
  static constexpr int kSize = 2048;
  template <class F>
  explicit Wavetable(F f) {
    for (int i = 0; i <= kSize; ++i) table_[static_cast<std::size_t>(i)] = f(2 * kPi * i / kSize);
    float peak = 0;
    for (float v : table_) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
      for (float& v : table_) v /= peak;
  }
  // phase in cycles, [0, 1)
  float at(double phase) const {
    const double x = phase * kSize;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    return table_[static_cast<std::size_t>(i)] +
           (table_[static_cast<std::size_t>(i) + 1] - table_[static_cast<std::size_t>(i)]) * frac;
  }

 private:
  std::array<float, kSize + 1> table_{};
};

const Wavetable& sineTable() {
  static const Wavetable t([](double x) { return static_cast<float>(std::sin(x)); });
  return t;
}

// A soft sawtooth: sixteen harmonics rolling off faster than 1/n.
const Wavetable& sawTable() {
  static const Wavetable t([](double x) {
    double v = 0;
    for (int k = 1; k <= 16; ++k) v += std::sin(k * x) / k * std::exp(-0.08 * k);
    return static_cast<float>(v);
  });
  return t;
}

// A hollow square: odd harmonics only.
const Wavetable& squareTable() {
  static const Wavetable t([](double x) {
    double v = 0;
    for (int k = 1; k <= 15; k += 2) v += std::sin(k * x) / k * std::exp(-0.05 * k);
    return static_cast<float>(v);
  });
  return t;
}

struct Oscillator {
  double phase = 0, step = 0;
  Oscillator(double freq, int rate) : step(freq / rate) {}
  float tick(const Wavetable& w) {
    const float v = w.at(phase);
    phase += step;
    // A step of a cycle or more (a high note on a low-rate device) still
    // keeps the phase in [0, 1).
    if (phase >= 1) phase -= std::floor(phase);
    return v;
  }
};

double midiFreq(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// --- the mix -----------------------------------------------------------------------

// The mix in floats: each frame holds the dry stereo pair and a mono send
// into the echo and the room (one array, so a note touches one stream).
struct Frame {
  float l = 0, r = 0, send = 0;
};

struct Mix {
  int rate;
  long long frames;
  std::vector<Frame> f;
  Mix(int sampleRate, long long n) : rate(sampleRate), frames(n), f(static_cast<std::size_t>(n)) {}
  long long frameAt(double seconds) const {
    return static_cast<long long>(std::llround(seconds * rate));
  }
};

// Precomputed pan gains for a whole note.
struct Pan {
  float gl, gr;
  explicit Pan(float pan) {
    const double a = (pan + 1) * kPi / 4;
    gl = static_cast<float>(std::cos(a));
    gr = static_cast<float>(std::sin(a));
  }
};

struct Span {
  long long begin, end;
};

Span span(const Mix& m, double start, double seconds) {
  const long long b = std::max(0LL, m.frameAt(start));
  const long long e = std::min(m.frames, m.frameAt(start + seconds));
  return {b, std::max(b, e)};
}

inline void add(Mix& m, long long i, float v, const Pan& p, float send) {
  Frame& f = m.f[static_cast<std::size_t>(i)];
  f.l += v * p.gl;
  f.r += v * p.gr;
  f.send += v * send;
}

// Attack, then hold, then a release that ends at `length` seconds.
float envelope(double t, double length, double attack, double release) {
  if (t < 0 || t >= length) return 0;
  float e = 1;
  if (t < attack) e = static_cast<float>(t / attack);
  const double untilEnd = length - t;
  if (untilEnd < release) e *= static_cast<float>(untilEnd / release);
  return e;
}

// The same envelope stepped one frame at a time, without divisions.
class Envelope {
 public:
  Envelope(long long frames, int rate, double attack, double release)
      : frames_(frames),
        attackFrames_(std::max(1LL, static_cast<long long>(attack * rate))),
        releaseFrames_(std::max(1LL, static_cast<long long>(release * rate))),
        attackStep_(1.0f / static_cast<float>(attackFrames_)),
        releaseStep_(1.0f / static_cast<float>(releaseFrames_)) {}
  float next() {
    const long long i = i_++;
    float e = i < attackFrames_ ? static_cast<float>(i) * attackStep_ : 1.0f;
    const long long left = frames_ - i;
    if (left < releaseFrames_) e *= static_cast<float>(left) * releaseStep_;
    return e;
  }

 private:
  long long frames_, attackFrames_, releaseFrames_;
  float attackStep_, releaseStep_;
  long long i_ = 0;
};

// exp(-rate * t) stepped one frame at a time.
struct Decay {
  float value = 1, factor;
  Decay(double perSecond, int rate) : factor(static_cast<float>(std::exp(-perSecond / rate))) {}
  float next() {
    const float v = value;
    value *= factor;
    return v;
  }
};

// A plucked string (Karplus-Strong): a burst of noise in a loop that smooths itself.
void pluck(Mix& m, double start, double seconds, double freq, float vel, float pan, float send,
           std::uint32_t seed, float brightness = 0.5f) {
  const Span s = span(m, start, seconds);
  const int period = std::max(2, static_cast<int>(std::lround(m.rate / freq)));
  std::vector<float> ring(static_cast<std::size_t>(period));
  Lcg rng{seed};
  float prev = 0;
  for (float& v : ring) {
    const float n = rng.noise();
    prev = prev + (n - prev) * brightness;  // a softer attack than raw noise
    v = prev;
  }
  const Pan p(pan);
  const double length = static_cast<double>(s.end - s.begin) / m.rate;
  std::size_t idx = 0;
  for (long long i = s.begin; i < s.end; ++i) {
    const std::size_t nextIdx = idx + 1 == ring.size() ? 0 : idx + 1;
    const float out = ring[idx];
    ring[idx] = 0.5f * (ring[idx] + ring[nextIdx]) * 0.996f;
    idx = nextIdx;
    const double t = static_cast<double>(i - s.begin) / m.rate;
    add(m, i, out * vel * envelope(t, length, 0.002, 0.05), p, send);
  }
}

// A sawtooth already passed through a two-pole low-pass at `cutoffHz` for a
// note of `freq`: the filter of a held note is fixed, so it is baked into the
// waveform once instead of run on every sample.
Wavetable filteredSaw(double freq, double cutoffHz) {
  return Wavetable([freq, cutoffHz](double x) {
    double v = 0;
    for (int k = 1; k <= 24; ++k) {
      const double ratio = k * freq / cutoffHz;
      v += std::sin(k * x) / k / (1 + ratio * ratio);
    }
    return static_cast<float>(v);
  });
}

// Two slightly detuned soft saws: a warm pad.
void pad(Mix& m, double start, double seconds, double freq, float vel, float pan, float send,
         double attack = 0.35, double release = 0.6, double cutoffHz = 560) {
  const Span s = span(m, start, seconds + release);
  Oscillator a(freq * 0.997, m.rate), b(freq * 1.003, m.rate);
  b.phase = 0.37;
  const Pan p(pan);
  const Wavetable saw = filteredSaw(freq, cutoffHz);
  Envelope env(m.frameAt(start + seconds + release) - m.frameAt(start), m.rate, attack, release);
  for (long long i = m.frameAt(start); i < s.begin; ++i) env.next();
  // The table is scaled to a peak of one; a filtered saw is quieter than that.
  const float g = 0.25f * vel;
  for (long long i = s.begin; i < s.end; ++i)
    add(m, i, (a.tick(saw) + b.tick(saw)) * g * env.next(), p, send);
}

// A round bass: a sine with a touch of its octave, a quick attack and a short release.
void bass(Mix& m, double start, double seconds, double freq, float vel) {
  const Span s = span(m, start, seconds + 0.08);
  Oscillator a(freq, m.rate), b(freq * 2, m.rate);
  const Pan p(0);
  const Wavetable& sine = sineTable();
  Envelope env(s.end - s.begin, m.rate, 0.006, 0.08);
  Decay decay(6, m.rate);
  for (long long i = s.begin; i < s.end; ++i) {
    const float v = 1.2f * (a.tick(sine) + 0.25f * b.tick(sine));
    const float soft = v / (1 + std::fabs(v) * 0.4f);  // a gentle saturation
    add(m, i, soft * vel * (0.65f + 0.35f * decay.next()) * env.next(), p, 0);
  }
}

// Frequency modulation: `ratio` 1 or 2 gives an electric piano, 3.5 a chime.
void bell(Mix& m, double start, double seconds, double freq, float vel, float pan, float send,
          double ratio = 2.0, double index = 1.6, double decay = 2.5) {
  const Span s = span(m, start, seconds);
  Oscillator car(freq, m.rate), mod(freq * ratio, m.rate);
  const Pan p(pan);
  const Wavetable& sine = sineTable();
  Envelope env(s.end - s.begin, m.rate, 0.003, 0.05);
  Decay amp(decay, m.rate), depth(decay * 1.5, m.rate);
  const float idx0 = static_cast<float>(index / (2 * kPi));
  for (long long i = s.begin; i < s.end; ++i) {
    const float mv = mod.tick(sine) * idx0 * depth.next();
    double ph = car.phase + mv;
    ph -= std::floor(ph);
    car.phase += car.step;
    if (car.phase >= 1) car.phase -= 1;
    add(m, i, sine.at(ph) * vel * amp.next() * env.next(), p, send);
  }
}

// A square lead with a little vibrato once the note has sounded a while.
void lead(Mix& m, double start, double seconds, double freq, float vel, float pan, float send) {
  const Span s = span(m, start, seconds + 0.12);
  const Pan p(pan);
  double phase = 0;
  float lp = 0;
  const double length = seconds + 0.12;
  for (long long i = s.begin; i < s.end; ++i) {
    const double t = static_cast<double>(i - s.begin) / m.rate;
    const double vib = t > 0.18 ? 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) : 1;
    phase += freq * vib / m.rate;
    phase -= std::floor(phase);
    lp += (squareTable().at(phase) - lp) * 0.22f;
    add(m, i, lp * vel * envelope(t, length, 0.01, 0.12), p, send);
  }
}

void kick(Mix& m, double start, float vel) {
  const Span s = span(m, start, 0.35);
  const Pan p(0);
  double phase = 0;
  for (long long i = s.begin; i < s.end; ++i) {
    const double t = static_cast<double>(i - s.begin) / m.rate;
    const double f = 45 + 85 * std::exp(-t * 30);
    phase += f / m.rate;
    const float v = static_cast<float>(std::sin(2 * kPi * phase) * std::exp(-t * 9));
    add(m, i, v * vel, p, 0.02f);
  }
}

// Noise through a one-pole high-pass, decaying fast: hats and shakers.
void hat(Mix& m, double start, float vel, float pan, double decay, std::uint32_t seed) {
  const Span s = span(m, start, 6.0 / decay);
  Lcg rng{seed};
  const Pan p(pan);
  float prev = 0;
  for (long long i = s.begin; i < s.end; ++i) {
    const double t = static_cast<double>(i - s.begin) / m.rate;
    const float n = rng.noise();
    const float hp = n - prev;
    prev = n;
    add(m, i, hp * 0.5f * vel * static_cast<float>(std::exp(-t * decay)), p, 0.08f);
  }
}

void snare(Mix& m, double start, float vel, std::uint32_t seed) {
  const Span s = span(m, start, 0.3);
  Lcg rng{seed};
  const Pan p(0.1f);
  float lp = 0;
  for (long long i = s.begin; i < s.end; ++i) {
    const double t = static_cast<double>(i - s.begin) / m.rate;
    lp += (rng.noise() - lp) * 0.45f;
    const float tone = static_cast<float>(std::sin(2 * kPi * 185 * t) * std::exp(-t * 25));
    const float v = (lp * static_cast<float>(std::exp(-t * 16)) + 0.5f * tone) * vel;
    add(m, i, v, p, 0.15f);
  }
}

// A rising or falling tone, for the effects: frequency glides exponentially
// from f0 to f1; `wave` picks the waveform.
void sweep(Mix& m, double start, double seconds, double f0, double f1, float vel, float pan,
           const Wavetable& wave, double attack, double release, float send = 0.2f) {
  const Span s = span(m, start, seconds);
  const Pan p(pan);
  double phase = 0;
  const double length = seconds;
  for (long long i = s.begin; i < s.end; ++i) {
    const double t = static_cast<double>(i - s.begin) / m.rate;
    const double f = f0 * std::pow(f1 / f0, t / seconds);
    phase += f / m.rate;
    phase -= std::floor(phase);
    add(m, i, wave.at(phase) * vel * envelope(t, length, attack, release), p, send);
  }
}

// Noise through a low-pass whose cutoff glides: whooshes and rumbles.
void whoosh(Mix& m, double start, double seconds, float c0, float c1, float vel, std::uint32_t seed,
            float send = 0.3f) {
  const Span s = span(m, start, seconds);
  Lcg rng{seed};
  const Pan p(0);
  float lp = 0, lp2 = 0;
  for (long long i = s.begin; i < s.end; ++i) {
    const double t = static_cast<double>(i - s.begin) / m.rate;
    const float c = c0 + (c1 - c0) * static_cast<float>(t / seconds);
    lp += (rng.noise() - lp) * c;
    lp2 += (lp - lp2) * c;
    add(m, i, lp2 * vel * envelope(t, seconds, seconds * 0.3, seconds * 0.6), p, send);
  }
}

// The echo and the room: a ping-pong delay and four damped combs fed by the send.
// process() runs over the frames in order, a stretch at a time.
class Space {
 public:
  Space(const Mix& m, double delaySeconds, float feedback, float echoLevel, float roomLevel)
      : feedback_(feedback), echoLevel_(echoLevel), roomLevel_(roomLevel) {
    const std::size_t d = static_cast<std::size_t>(std::max(1.0, delaySeconds * m.rate));
    dl_.assign(d, 0.0f);
    dr_.assign(d, 0.0f);
    for (std::size_t k = 0; k < 4; ++k) {
      cl_[k].assign(static_cast<std::size_t>(kCombs[k] * m.rate) + 1, 0.0f);
      cr_[k].assign(static_cast<std::size_t>(kCombs[k] * 1.03 * m.rate) + 1, 0.0f);
    }
  }
  void process(Mix& m, std::size_t begin, std::size_t end) {
    const std::size_t d = dl_.size();
    for (std::size_t i = begin; i < end; ++i) {
      // The send is mono; the two sides differ by their delay lines.
      const float inL = m.f[i].send, inR = inL;
      // Ping-pong: each side feeds the other.
      const float outL = dl_[di_], outR = dr_[di_];
      dl_[di_] = inL + outR * feedback_;
      dr_[di_] = inR + outL * feedback_;
      di_ = di_ + 1 == d ? 0 : di_ + 1;
      float roomL = 0, roomR = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        float& yl = cl_[k][cil_[k]];
        float& yr = cr_[k][cir_[k]];
        roomL += yl;
        roomR += yr;
        dampL_[k] += (yl - dampL_[k]) * 0.4f;
        dampR_[k] += (yr - dampR_[k]) * 0.4f;
        yl = inL + dampL_[k] * 0.78f;
        yr = inR + dampR_[k] * 0.78f;
        if (++cil_[k] == cl_[k].size()) cil_[k] = 0;
        if (++cir_[k] == cr_[k].size()) cir_[k] = 0;
      }
      m.f[i].l += outL * echoLevel_ + roomL * roomLevel_;
      m.f[i].r += outR * echoLevel_ + roomR * roomLevel_;
    }
  }

 private:
  static constexpr std::array<double, 4> kCombs{0.0297, 0.0371, 0.0411, 0.0437};
  float feedback_, echoLevel_, roomLevel_;
  std::vector<float> dl_, dr_;
  std::size_t di_ = 0;
  std::array<std::vector<float>, 4> cl_, cr_;
  std::array<std::size_t, 4> cil_{}, cir_{};
  std::array<float, 4> dampL_{}, dampR_{};
};

void space(Mix& m, double delaySeconds, float feedback, float echoLevel, float roomLevel) {
  Space(m, delaySeconds, feedback, echoLevel, roomLevel)
      .process(m, 0, static_cast<std::size_t>(m.frames));
}

// Scales the mix to a fixed peak, fades its ends so it never clicks, and
// writes interleaved 16-bit stereo: the peak first, then the frames a stretch
// at a time.
float peakOf(const Mix& m, std::size_t begin, std::size_t end, float peak) {
  for (std::size_t i = begin; i < end; ++i) peak = std::max({peak, std::fabs(m.f[i].l), std::fabs(m.f[i].r)});
  return peak;
}

void write(const Mix& m, float gain, double fadeIn, double fadeOut, std::vector<std::int16_t>& out,
           long long begin, long long end) {
  const double total = static_cast<double>(m.frames) / m.rate;
  for (long long i = begin; i < end; ++i) {
    const double t = static_cast<double>(i) / m.rate;
    float g = gain;
    if (fadeIn > 0 && t < fadeIn) g *= static_cast<float>(t / fadeIn);
    if (fadeOut > 0 && total - t < fadeOut) g *= static_cast<float>((total - t) / fadeOut);
    const auto k = static_cast<std::size_t>(i);
    out[2 * k] =
        static_cast<std::int16_t>(std::lround(std::clamp(m.f[k].l * g, -1.0f, 1.0f) * 32767));
    out[2 * k + 1] =
        static_cast<std::int16_t>(std::lround(std::clamp(m.f[k].r * g, -1.0f, 1.0f) * 32767));
  }
}

std::vector<std::int16_t> finish(const Mix& m, float peakTarget, double fadeIn, double fadeOut) {
  const float peak = peakOf(m, 0, static_cast<std::size_t>(m.frames), 1e-6f);
  std::vector<std::int16_t> out(static_cast<std::size_t>(m.frames) * kChannels);
  write(m, peakTarget / peak, fadeIn, fadeOut, out, 0, m.frames);
  return out;
}

// --- music -------------------------------------------------------------------------

struct Harmony {
  const TrackDef& t;
  // MIDI note of a scale degree (degree 7 is the tonic an octave up).
  int note(int degree) const {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int within = degree - octave * 7;
    return t.root + octave * 12 + t.scale[static_cast<std::size_t>(within)];
  }
  int chord(int bar) const { return t.chords[static_cast<std::size_t>(bar % 4)]; }
  bool isChordTone(int degree, int bar) const {
    const int rel = ((degree - chord(bar)) % 7 + 7) % 7;
    return rel == 0 || rel == 2 || rel == 4;
  }
};

// One two-bar phrase of melody: steps through the scale from a seed, landing
// on chord tones on the strong beats. Phrases repeat by seed, so the tune has
// a shape (A A B A') a listener can follow.
struct Note {
  double beat, length;
  int degree;
};

std::vector<Note> phrase(const Harmony& h, int firstBar, std::uint32_t seed,
                         const std::vector<std::pair<double, double>>& rhythm) {
  Lcg rng{seed};
  std::vector<Note> notes;
  int degree = 9 + static_cast<int>(rng.next() % 3);  // around the third above the tonic, octave up
  for (const auto& [beat, length] : rhythm) {
    const int bar = firstBar + static_cast<int>(beat / 4);
    static constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3};
    degree += kSteps[rng.next() % 9];
    const bool strong = std::fmod(beat, 2.0) == 0;
    if (strong) {
      // Move to the nearest chord tone, preferring the way the tune was going.
      for (int d = 0; d < 4; ++d) {
        if (h.isChordTone(degree + d, bar)) {
          degree += d;
          break;
        }
        if (h.isChordTone(degree - d, bar)) {
          degree -= d;
          break;
        }
      }
    }
    degree = std::clamp(degree, 6, 15);
    notes.push_back({beat, length, degree});
  }
  return notes;
}

// A track is made in steps, each a small part of the work (a bar, a phrase,
// a stretch of the echo, of the peak or of the writing), the same samples in
// the same order however the steps are spread over time.
struct TrackSteps {
  const TrackDef& t;
  double beat;
  Mix m;
  Harmony h;
  int bars;
  Lcg rng;
  std::vector<std::pair<double, double>> rhythm;  // a two-bar phrase, in beats: (start, length)
  std::uint32_t seedA, seedB;
  enum class Stage { bars, melody, space, peak, write, done } stage = Stage::bars;
  int bar = 0;                 // next bar of the bar stage, first bar of the next phrase
  int phraseIndex = 0;
  std::unique_ptr<Space> room;
  long long at = 0;            // next frame of the space, peak and write stages
  float peak = 1e-6f;
  std::vector<std::int16_t> out;

  TrackSteps(const TrackDef& def, int rate)
      : t(def),
        beat(60.0 / def.bpm),
        m(rate, std::llround(trackSeconds(def) * rate)),
        h{def},
        bars(def.bars),
        rng{def.seed},
        seedA(def.seed * 7u + 1u),
        seedB(def.seed * 13u + 5u) {
    // Rhythms of a two-bar phrase, in beats: (start, length).
    switch (t.style) {
      case Style::Breeze:
        rhythm = {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1.5}, {4, 1}, {5, 1}, {6, 0.5}, {6.5, 1.5}};
        break;
      case Style::Storm:
        rhythm = {{0, 0.75},  {0.75, 0.75}, {1.5, 0.5},   {2, 1},     {3, 0.5},
                  {3.5, 0.5}, {4, 0.75},    {4.75, 0.75}, {5.5, 0.5}, {6, 2}};
        break;
      case Style::Drift:
        rhythm = {{0, 1.5}, {1.5, 0.5}, {2, 2}, {4, 1}, {5, 1}, {6, 2}};
        break;
    }
  }

  void oneBar(int bar) {
    const double t0 = bar * 4 * beat;
    const int c = h.chord(bar);
    const bool intro = bar < 2, outro = bar >= bars - 1;
    // Pad: the chord's three tones (and the seventh in the slow track) for the whole bar.
    std::vector<int> tones{c, c + 2, c + 4};
    if (t.style == Style::Drift) tones.push_back(c + 6);
    const float padLevel = t.style == Style::Drift   ? 0.11f
                           : t.style == Style::Storm ? 0.06f
                                                     : 0.07f;
    for (std::size_t k = 0; k < tones.size(); ++k)
      pad(m, t0, 4 * beat, midiFreq(h.note(tones[k])), padLevel,
          -0.4f + 0.27f * static_cast<float>(k), 0.35f, t.style == Style::Drift ? 0.9 : 0.3, 0.7,
          t.style == Style::Storm ? 420.0 : 560.0);

    // Bass.
    const double root = midiFreq(h.note(c) - 24);
    switch (t.style) {
      case Style::Breeze:
        bass(m, t0, 1.4 * beat, root, 0.28f);
        bass(m, t0 + 2 * beat, 1.0 * beat, root, 0.24f);
        bass(m, t0 + 3.5 * beat, 0.45 * beat, midiFreq(h.note(c + 4) - 24), 0.2f);
        break;
      case Style::Storm:
        for (int e = 0; e < 8; ++e)
          bass(m, t0 + e * 0.5 * beat, 0.4 * beat, e == 7 ? midiFreq(h.note(c + 4) - 24) : root,
               e % 2 == 0 ? 0.3f : 0.22f);
        break;
      case Style::Drift:
        bass(m, t0, 3.6 * beat, root, 0.24f);
        break;
    }
    if (intro && t.style != Style::Drift) return;

    // Arpeggio or chords in the middle voice.
    if (t.style == Style::Breeze) {
      static constexpr int kArp[] = {0, 2, 4, 7, 4, 2, 4, 7};
      for (int e = 0; e < 8; ++e)
        pluck(m, t0 + e * 0.5 * beat, 0.9, midiFreq(h.note(c + kArp[e])), 0.2f,
              e % 2 == 0 ? -0.35f : 0.35f, 0.4f, rng.next(), 0.55f);
    } else if (t.style == Style::Drift) {
      for (int e = 0; e < 2; ++e)
        for (std::size_t k = 0; k < 3; ++k)
          bell(m, t0 + e * 2 * beat + 0.03 * static_cast<double>(k), 2.2,
               midiFreq(h.note(tones[k]) + 12), 0.07f, -0.3f + 0.3f * static_cast<float>(k), 0.5f,
               1.0, 1.2, 1.6);
    }

    // Drums.
    if (!outro) {
      switch (t.style) {
        case Style::Breeze:
          kick(m, t0, 0.5f);
          kick(m, t0 + 2 * beat, 0.42f);
          for (int e = 0; e < 8; ++e)
            hat(m, t0 + e * 0.5 * beat, e % 2 ? 0.08f : 0.12f, 0.3f, 40, rng.next());
          break;
        case Style::Storm:
          for (int q = 0; q < 4; ++q) kick(m, t0 + q * beat, 0.55f);
          snare(m, t0 + beat, 0.35f, rng.next());
          snare(m, t0 + 3 * beat, 0.35f, rng.next());
          for (int e = 0; e < 16; ++e)
            hat(m, t0 + e * 0.25 * beat, e % 4 == 2 ? 0.16f : 0.08f, -0.25f, 55, rng.next());
          break;
        case Style::Drift:
          if (!intro)
            for (int q = 0; q < 4; ++q)
              hat(m, t0 + q * beat + 0.5 * beat, 0.06f, 0.4f, 14, rng.next());
          break;
      }
    }
  }

  void onePhrase(int bar, int p) {
    const int kind = p % 4;
    auto notes = phrase(h, bar, kind == 2 ? seedB : seedA, rhythm);
    if (kind == 3 && !notes.empty()) notes.back().degree = 7;
    for (const Note& n : notes) {
      const double start = bar * 4 * beat + n.beat * beat;
      const double len = n.length * beat;
      const double f = midiFreq(h.note(n.degree));
      switch (t.style) {
        case Style::Breeze:
          pluck(m, start, len + 0.6, f, 0.3f, 0.1f, 0.45f, rng.next(), 0.7f);
          bell(m, start, len + 0.4, f * 2, 0.035f, 0.1f, 0.5f, 3.5, 0.8, 4);
          break;
        case Style::Storm:
          lead(m, start, len * 0.9, f, 0.13f, 0.05f, 0.35f);
          break;
        case Style::Drift:
          bell(m, start, len + 1.5, f, 0.16f, 0.15f, 0.6f, 2.0, 1.4, 1.3);
          break;
      }
    }
  }

  // One step; false once the track is done.
  bool step() {
    constexpr long long kStretch = 16384;  // frames of one step of the last stages
    switch (stage) {
      case Stage::bars:
        oneBar(bar++);
        if (bar >= bars) {
          stage = Stage::melody;
          bar = 2;  // the melody starts in the third bar
        }
        return true;
      case Stage::melody:
        if (bar + 1 < bars - 1) {
          onePhrase(bar, phraseIndex++);
          bar += 2;
        } else {
          stage = Stage::space;
          room = std::make_unique<Space>(m, 0.75 * beat, t.style == Style::Drift ? 0.42f : 0.32f,
                                         0.28f, 0.05f);
        }
        return true;
      case Stage::space: {
        const long long end = std::min(m.frames, at + kStretch);
        room->process(m, static_cast<std::size_t>(at), static_cast<std::size_t>(end));
        at = end;
        if (at >= m.frames) {
          room.reset();
          stage = Stage::peak;
          at = 0;
        }
        return true;
      }
      case Stage::peak: {
        const long long end = std::min(m.frames, at + 4 * kStretch);
        peak = peakOf(m, static_cast<std::size_t>(at), static_cast<std::size_t>(end), peak);
        at = end;
        if (at >= m.frames) {
          stage = Stage::write;
          at = 0;
          out.assign(static_cast<std::size_t>(m.frames) * kChannels, 0);
        }
        return true;
      }
      case Stage::write: {
        const long long end = std::min(m.frames, at + kStretch);
        write(m, 0.85f / peak, 0.02, 2.5, out, at, end);
        at = end;
        if (at >= m.frames) stage = Stage::done;
        return stage != Stage::done;
      }
      case Stage::done:
        return false;
    }
    return false;
  }
};

std::vector<std::int16_t> renderTrack(const TrackDef& t, int rate, const std::atomic<bool>* stop) {
  TrackSteps state(t, rate);
  while (state.step())
    if (stop && stop->load(std::memory_order_relaxed)) return {};
  return std::move(state.out);
}

// --- effects -----------------------------------------------------------------------

std::vector<std::int16_t> renderEffect(const EffectDef& e, int rate) {
  Mix m(rate, std::llround(e.seconds * rate));
  float peak = 0.8f;
  const std::string_view name = e.name;
  if (name == "take_item") {
    // Two bright chimes, a fifth apart, going up.
    bell(m, 0.0, 0.3, midiFreq(88), 0.5f, -0.1f, 0.3f, 3.5, 1.2, 9);
    bell(m, 0.08, 0.37, midiFreq(95), 0.5f, 0.1f, 0.3f, 3.5, 1.2, 8);
    peak = 0.6f;
  } else if (name == "level_up") {
    // A major arpeggio climbing to the octave, with a shimmer on top.
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
      bell(m, i * 0.09, 0.9 - i * 0.09, midiFreq(notes[i]), 0.4f,
           -0.3f + 0.2f * static_cast<float>(i), 0.4f, 2.0, 1.5, 3.5);
      pluck(m, i * 0.09, 0.7, midiFreq(notes[i] + 12), 0.18f, 0.2f, 0.4f,
            77u + static_cast<unsigned>(i));
    }
    bell(m, 0.36, 0.74, midiFreq(96), 0.15f, 0, 0.5f, 3.5, 1.0, 4);
  } else if (name == "boss") {
    // A low brass fall in minor over a rumble.
    const int notes[] = {50, 49, 46};
    for (int i = 0; i < 3; ++i) {
      pad(m, i * 0.45, i == 2 ? 0.8 : 0.4, midiFreq(notes[i]), 0.5f, 0, 0.3f, 0.03, 0.25, 900);
      pad(m, i * 0.45, i == 2 ? 0.8 : 0.4, midiFreq(notes[i] - 12), 0.4f, 0, 0.2f, 0.03, 0.25, 700);
    }
    whoosh(m, 0.0, 1.8, 0.02f, 0.005f, 1.6f, 991u, 0.1f);
    kick(m, 0.0, 0.7f);
    kick(m, 0.9, 0.6f);
  } else if (name == "death") {
    // A sad falling glide and a soft puff.
    sweep(m, 0.0, 1.1, 660, 110, 0.45f, 0, squareTable(), 0.01, 0.4, 0.3f);
    sweep(m, 0.0, 1.1, 330, 55, 0.3f, 0, sineTable(), 0.01, 0.4, 0.2f);
    whoosh(m, 0.0, 0.6, 0.3f, 0.05f, 0.7f, 313u);
  } else if (name == "hit") {
    // A thud with a short crack of noise.
    kick(m, 0.0, 0.9f);
    hat(m, 0.0, 0.8f, 0, 30, 4242u);
    sweep(m, 0.0, 0.18, 320, 140, 0.25f, 0, squareTable(), 0.002, 0.1, 0.1f);
    peak = 0.7f;
  } else if (name == "shield") {
    // A rising shimmer: an airy sweep with a chord of chimes.
    whoosh(m, 0.0, 0.8, 0.03f, 0.4f, 0.9f, 555u);
    sweep(m, 0.0, 0.7, 300, 1200, 0.25f, 0, sineTable(), 0.05, 0.3);
    for (int i = 0; i < 3; ++i)
      bell(m, 0.2 + i * 0.07, 0.5, midiFreq(79 + 4 * i), 0.18f,
           -0.2f + 0.2f * static_cast<float>(i), 0.5f, 3.5, 0.8, 5);
  } else if (name == "speed") {
    // A quick upward zip.
    sweep(m, 0.0, 0.45, 200, 1600, 0.35f, 0, sawTable(), 0.01, 0.2, 0.3f);
    whoosh(m, 0.0, 0.55, 0.05f, 0.5f, 0.6f, 808u);
  }
  space(m, 0.11, 0.2f, 0.15f, 0.04f);
  return finish(m, peak, 0.002, 0.03);
}

}  // namespace

const std::vector<std::string>& clipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& e : kEffects) n.emplace_back(e.name);
    for (const auto& t : kTracks) n.emplace_back(t.name);
    return n;
  }();
  return names;
}

bool isMusic(std::string_view clip) {
  return findTrack(clip) != nullptr;
}

double clipSeconds(std::string_view clip) {
  if (const TrackDef* t = findTrack(clip)) return trackSeconds(*t);
  if (const EffectDef* e = findEffect(clip)) return e->seconds;
  return 0;
}

long long frameCount(std::string_view clip, int sampleRate) {
  return std::llround(clipSeconds(clip) * sampleRate);
}

std::vector<std::int16_t> render(std::string_view clip, int sampleRate,
                                 const std::atomic<bool>* stop) {
  if (sampleRate <= 0) return {};
  if (const TrackDef* t = findTrack(clip)) return renderTrack(*t, sampleRate, stop);
  if (const EffectDef* e = findEffect(clip)) return renderEffect(*e, sampleRate);
  return {};
}

struct TrackRender::State {
  TrackSteps steps;
};

TrackRender::TrackRender(std::string_view clip, int sampleRate) {
  if (const TrackDef* t = findTrack(clip); t && sampleRate > 0)
    state_ = std::make_unique<State>(State{TrackSteps(*t, sampleRate)});
}

TrackRender::~TrackRender() = default;

bool TrackRender::work(double seconds) {
  if (!state_) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (state_->steps.step())
    if (std::chrono::steady_clock::now() >= until) return false;
  return true;
}

std::vector<std::int16_t> TrackRender::take() {
  if (!state_ || state_->steps.stage != TrackSteps::Stage::done) return {};
  auto out = std::move(state_->steps.out);
  state_.reset();
  return out;
}

}  // namespace synth

}  // namespace vortiga
