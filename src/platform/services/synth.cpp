#include "platform/services/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>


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
    {"take_item", 0.45}, {"level_up", 1.1}, {"boss", 1.8}, {"death", 1.3}, {"hit", 0.3},
    {"shield", 0.8},     {"speed", 0.6},    {"coin", 0.3}, {"burst", 0.7}, {"boss_beaten", 1.5},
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

// A clip's length and rate, known before any sample is made.
struct Layout {
  int rate;
  long long frames;
  long long frameAt(double seconds) const {
    return static_cast<long long>(std::llround(seconds * rate));
  }
};

// A stretch of the mix: frames [first, first + f.size()) of the clip.
struct Mix {
  long long first = 0;
  std::vector<Frame> f;
  long long end() const { return first + static_cast<long long>(f.size()); }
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

Span spanOf(const Layout& m, double start, double seconds) {
  const long long b = std::max(0LL, m.frameAt(start));
  const long long e = std::min(m.frames, m.frameAt(start + seconds));
  return {b, std::max(b, e)};
}

inline void add(Mix& m, long long i, float v, const Pan& p, float send) {
  Frame& f = m.f[static_cast<std::size_t>(i - m.first)];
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

// One note of one instrument. A clip is a list of them; it is made a stretch
// at a time, each note going on from where the last stretch left it, so the
// samples are the same however the clip is cut into stretches. A note keeps
// its bulky state (a wavetable, a string) only while it sounds.
class Voice {
 public:
  explicit Voice(Span s) : span(s) {}
  virtual ~Voice() = default;
  // Adds frames [from, to) of the note, which follow those of the last call.
  virtual void run(Mix& m, long long from, long long to) = 0;
  const Span span;
};

// A plucked string (Karplus-Strong): a burst of noise in a loop that smooths itself.
class Pluck final : public Voice {
 public:
  Pluck(const Layout& m, double start, double seconds, double freq, float vel, float pan,
        float send, std::uint32_t seed, float brightness)
      : Voice(spanOf(m, start, seconds)),
        rate_(m.rate),
        period_(std::max(2, static_cast<int>(std::lround(m.rate / freq)))),
        vel_(vel),
        send_(send),
        seed_(seed),
        brightness_(brightness),
        p_(pan),
        length_(static_cast<double>(span.end - span.begin) / m.rate) {}
  void run(Mix& m, long long from, long long to) override {
    if (ring_.empty()) {
      ring_.resize(static_cast<std::size_t>(period_));
      Lcg rng{seed_};
      float prev = 0;
      for (float& v : ring_) {
        const float n = rng.noise();
        prev = prev + (n - prev) * brightness_;  // a softer attack than raw noise
        v = prev;
      }
    }
    for (long long i = from; i < to; ++i) {
      const std::size_t nextIdx = idx_ + 1 == ring_.size() ? 0 : idx_ + 1;
      const float out = ring_[idx_];
      ring_[idx_] = 0.5f * (ring_[idx_] + ring_[nextIdx]) * 0.996f;
      idx_ = nextIdx;
      const double t = static_cast<double>(i - span.begin) / rate_;
      add(m, i, out * vel_ * envelope(t, length_, 0.002, 0.05), p_, send_);
    }
  }

 private:
  int rate_, period_;
  float vel_, send_;
  std::uint32_t seed_;
  float brightness_;
  Pan p_;
  double length_;
  std::vector<float> ring_;
  std::size_t idx_ = 0;
};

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
class Pad final : public Voice {
 public:
  Pad(const Layout& m, double start, double seconds, double freq, float vel, float pan, float send,
      double attack, double release, double cutoffHz)
      : Voice(spanOf(m, start, seconds + release)),
        a_(freq * 0.997, m.rate),
        b_(freq * 1.003, m.rate),
        p_(pan),
        send_(send),
        freq_(freq),
        cutoffHz_(cutoffHz),
        env_(m.frameAt(start + seconds + release) - m.frameAt(start), m.rate, attack, release),
        // The table is scaled to a peak of one; a filtered saw is quieter than that.
        g_(0.25f * vel) {
    b_.phase = 0.37;
    for (long long i = m.frameAt(start); i < span.begin; ++i) env_.next();
  }
  void run(Mix& m, long long from, long long to) override {
    if (!saw_) saw_ = std::make_unique<Wavetable>(filteredSaw(freq_, cutoffHz_));
    const Wavetable& saw = *saw_;
    for (long long i = from; i < to; ++i)
      add(m, i, (a_.tick(saw) + b_.tick(saw)) * g_ * env_.next(), p_, send_);
  }

 private:
  Oscillator a_, b_;
  Pan p_;
  float send_;
  double freq_, cutoffHz_;
  Envelope env_;
  float g_;
  std::unique_ptr<Wavetable> saw_;
};

// A round bass: a sine with a touch of its octave, a quick attack and a short release.
class Bass final : public Voice {
 public:
  Bass(const Layout& m, double start, double seconds, double freq, float vel)
      : Voice(spanOf(m, start, seconds + 0.08)),
        a_(freq, m.rate),
        b_(freq * 2, m.rate),
        p_(0),
        vel_(vel),
        env_(span.end - span.begin, m.rate, 0.006, 0.08),
        decay_(6, m.rate) {}
  void run(Mix& m, long long from, long long to) override {
    const Wavetable& sine = sineTable();
    for (long long i = from; i < to; ++i) {
      const float v = 1.2f * (a_.tick(sine) + 0.25f * b_.tick(sine));
      const float soft = v / (1 + std::fabs(v) * 0.4f);  // a gentle saturation
      add(m, i, soft * vel_ * (0.65f + 0.35f * decay_.next()) * env_.next(), p_, 0);
    }
  }

 private:
  Oscillator a_, b_;
  Pan p_;
  float vel_;
  Envelope env_;
  Decay decay_;
};

// Frequency modulation: `ratio` 1 or 2 gives an electric piano, 3.5 a chime.
class Bell final : public Voice {
 public:
  Bell(const Layout& m, double start, double seconds, double freq, float vel, float pan,
       float send, double ratio, double index, double decay)
      : Voice(spanOf(m, start, seconds)),
        car_(freq, m.rate),
        mod_(freq * ratio, m.rate),
        p_(pan),
        vel_(vel),
        send_(send),
        env_(span.end - span.begin, m.rate, 0.003, 0.05),
        amp_(decay, m.rate),
        depth_(decay * 1.5, m.rate),
        idx0_(static_cast<float>(index / (2 * kPi))) {}
  void run(Mix& m, long long from, long long to) override {
    const Wavetable& sine = sineTable();
    for (long long i = from; i < to; ++i) {
      const float mv = mod_.tick(sine) * idx0_ * depth_.next();
      double ph = car_.phase + mv;
      ph -= std::floor(ph);
      car_.phase += car_.step;
      if (car_.phase >= 1) car_.phase -= std::floor(car_.phase);
      add(m, i, sine.at(ph) * vel_ * amp_.next() * env_.next(), p_, send_);
    }
  }

 private:
  Oscillator car_, mod_;
  Pan p_;
  float vel_, send_;
  Envelope env_;
  Decay amp_, depth_;
  float idx0_;
};

// A square lead with a little vibrato once the note has sounded a while.
class Lead final : public Voice {
 public:
  Lead(const Layout& m, double start, double seconds, double freq, float vel, float pan,
       float send)
      : Voice(spanOf(m, start, seconds + 0.12)),
        rate_(m.rate),
        freq_(freq),
        length_(seconds + 0.12),
        p_(pan),
        vel_(vel),
        send_(send) {}
  void run(Mix& m, long long from, long long to) override {
    for (long long i = from; i < to; ++i) {
      const double t = static_cast<double>(i - span.begin) / rate_;
      const double vib = t > 0.18 ? 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) : 1;
      phase_ += freq_ * vib / rate_;
      phase_ -= std::floor(phase_);
      lp_ += (squareTable().at(phase_) - lp_) * 0.22f;
      add(m, i, lp_ * vel_ * envelope(t, length_, 0.01, 0.12), p_, send_);
    }
  }

 private:
  int rate_;
  double freq_, length_;
  Pan p_;
  float vel_, send_;
  double phase_ = 0;
  float lp_ = 0;
};

class Kick final : public Voice {
 public:
  Kick(const Layout& m, double start, float vel)
      : Voice(spanOf(m, start, 0.35)), rate_(m.rate), p_(0), vel_(vel) {}
  void run(Mix& m, long long from, long long to) override {
    for (long long i = from; i < to; ++i) {
      const double t = static_cast<double>(i - span.begin) / rate_;
      const double f = 45 + 85 * std::exp(-t * 30);
      phase_ += f / rate_;
      const float v = static_cast<float>(std::sin(2 * kPi * phase_) * std::exp(-t * 9));
      add(m, i, v * vel_, p_, 0.02f);
    }
  }

 private:
  int rate_;
  Pan p_;
  float vel_;
  double phase_ = 0;
};

// Noise through a one-pole high-pass, decaying fast: hats and shakers.
class Hat final : public Voice {
 public:
  Hat(const Layout& m, double start, float vel, float pan, double decay, std::uint32_t seed)
      : Voice(spanOf(m, start, 6.0 / decay)),
        rate_(m.rate),
        rng_{seed},
        p_(pan),
        vel_(vel),
        decay_(decay) {}
  void run(Mix& m, long long from, long long to) override {
    for (long long i = from; i < to; ++i) {
      const double t = static_cast<double>(i - span.begin) / rate_;
      const float n = rng_.noise();
      const float hp = n - prev_;
      prev_ = n;
      add(m, i, hp * 0.5f * vel_ * static_cast<float>(std::exp(-t * decay_)), p_, 0.08f);
    }
  }

 private:
  int rate_;
  Lcg rng_;
  Pan p_;
  float vel_;
  double decay_;
  float prev_ = 0;
};

class Snare final : public Voice {
 public:
  Snare(const Layout& m, double start, float vel, std::uint32_t seed)
      : Voice(spanOf(m, start, 0.3)), rate_(m.rate), rng_{seed}, p_(0.1f), vel_(vel) {}
  void run(Mix& m, long long from, long long to) override {
    for (long long i = from; i < to; ++i) {
      const double t = static_cast<double>(i - span.begin) / rate_;
      lp_ += (rng_.noise() - lp_) * 0.45f;
      const float tone = static_cast<float>(std::sin(2 * kPi * 185 * t) * std::exp(-t * 25));
      const float v = (lp_ * static_cast<float>(std::exp(-t * 16)) + 0.5f * tone) * vel_;
      add(m, i, v, p_, 0.15f);
    }
  }

 private:
  int rate_;
  Lcg rng_;
  Pan p_;
  float vel_;
  float lp_ = 0;
};

// A rising or falling tone, for the effects: frequency glides exponentially
// from f0 to f1; `wave` picks the waveform.
class Sweep final : public Voice {
 public:
  Sweep(const Layout& m, double start, double seconds, double f0, double f1, float vel, float pan,
        const Wavetable& wave, double attack, double release, float send)
      : Voice(spanOf(m, start, seconds)),
        rate_(m.rate),
        seconds_(seconds),
        f0_(f0),
        f1_(f1),
        vel_(vel),
        p_(pan),
        wave_(wave),
        attack_(attack),
        release_(release),
        send_(send) {}
  void run(Mix& m, long long from, long long to) override {
    for (long long i = from; i < to; ++i) {
      const double t = static_cast<double>(i - span.begin) / rate_;
      const double f = f0_ * std::pow(f1_ / f0_, t / seconds_);
      phase_ += f / rate_;
      phase_ -= std::floor(phase_);
      add(m, i, wave_.at(phase_) * vel_ * envelope(t, seconds_, attack_, release_), p_, send_);
    }
  }

 private:
  int rate_;
  double seconds_, f0_, f1_;
  float vel_;
  Pan p_;
  const Wavetable& wave_;
  double attack_, release_;
  float send_;
  double phase_ = 0;
};

// Noise through a low-pass whose cutoff glides: whooshes and rumbles.
class Whoosh final : public Voice {
 public:
  Whoosh(const Layout& m, double start, double seconds, float c0, float c1, float vel,
         std::uint32_t seed, float send)
      : Voice(spanOf(m, start, seconds)),
        rate_(m.rate),
        seconds_(seconds),
        c0_(c0),
        c1_(c1),
        vel_(vel),
        rng_{seed},
        p_(0),
        send_(send) {}
  void run(Mix& m, long long from, long long to) override {
    for (long long i = from; i < to; ++i) {
      const double t = static_cast<double>(i - span.begin) / rate_;
      const float c = c0_ + (c1_ - c0_) * static_cast<float>(t / seconds_);
      lp_ += (rng_.noise() - lp_) * c;
      lp2_ += (lp_ - lp2_) * c;
      add(m, i, lp2_ * vel_ * envelope(t, seconds_, seconds_ * 0.3, seconds_ * 0.6), p_, send_);
    }
  }

 private:
  int rate_;
  double seconds_;
  float c0_, c1_, vel_;
  Lcg rng_;
  Pan p_;
  float send_;
  float lp_ = 0, lp2_ = 0;
};

// The echo and the room: a ping-pong delay and four damped combs fed by the send.
class Space {
 public:
  Space(int rate, double delaySeconds, float feedback, float echoLevel, float roomLevel)
      : feedback_(feedback), echoLevel_(echoLevel), roomLevel_(roomLevel) {
    const std::size_t d = static_cast<std::size_t>(std::max(1.0, delaySeconds * rate));
    dl_.assign(d, 0.0f);
    dr_.assign(d, 0.0f);
    constexpr std::array<double, 4> kCombs{0.0297, 0.0371, 0.0411, 0.0437};
    for (std::size_t k = 0; k < 4; ++k) {
      cl_[k].assign(static_cast<std::size_t>(kCombs[k] * rate) + 1, 0.0f);
      cr_[k].assign(static_cast<std::size_t>(kCombs[k] * 1.03 * rate) + 1, 0.0f);
    }
  }
  void run(Mix& m) {
    const std::size_t d = dl_.size();
    for (Frame& fr : m.f) {
      // The send is mono; the two sides differ by their delay lines.
      const float inL = fr.send, inR = inL;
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
      fr.l += outL * echoLevel_ + roomL * roomLevel_;
      fr.r += outR * echoLevel_ + roomR * roomLevel_;
    }
  }

 private:
  float feedback_, echoLevel_, roomLevel_;
  std::vector<float> dl_, dr_;
  std::size_t di_ = 0;
  std::array<std::vector<float>, 4> cl_, cr_;
  std::array<std::size_t, 4> cil_{}, cir_{};
  std::array<float, 4> dampL_{}, dampR_{};
};

// A clip as its notes and its room, and how it ends: scaled to a fixed peak,
// its ends faded so it never clicks.
struct Score {
  Layout layout;
  std::vector<std::unique_ptr<Voice>> voices;  // in the order they were written
  std::unique_ptr<Space> room;
  float peakTarget = 0.8f;
  double fadeIn = 0, fadeOut = 0;
  std::size_t firstLive = 0;  // voices before it have ended

  Score(int rate, long long frames) : layout{rate, frames} {}
  long long frameAt(double seconds) const { return layout.frameAt(seconds); }
  template <class V, class... A>
  void play(A&&... args) {
    voices.push_back(std::make_unique<V>(layout, std::forward<A>(args)...));
  }
  void space(double delaySeconds, float feedback, float echoLevel, float roomLevel) {
    room = std::make_unique<Space>(layout.rate, delaySeconds, feedback, echoLevel, roomLevel);
  }
  void finish(float peak, double in, double out) {
    peakTarget = peak;
    fadeIn = in;
    fadeOut = out;
  }

  // Makes the next stretch of the mix, which `m` spans (cleared here). Each
  // frame adds the notes in the order they were written, as one pass over the
  // whole clip would.
  void render(Mix& m) {
    std::fill(m.f.begin(), m.f.end(), Frame{});
    for (std::size_t k = firstLive; k < voices.size(); ++k) {
      std::unique_ptr<Voice>& v = voices[k];
      if (!v) continue;
      const long long from = std::max(m.first, v->span.begin);
      const long long to = std::min(m.end(), v->span.end);
      if (from < to) v->run(m, from, to);
      if (v->span.end <= m.end()) v.reset();
    }
    while (firstLive < voices.size() && !voices[firstLive]) ++firstLive;
    if (room) room->run(m);
  }

  static float peakOf(const Mix& m, float peak) {
    for (const Frame& f : m.f) peak = std::max({peak, std::fabs(f.l), std::fabs(f.r)});
    return peak;
  }

  // Writes the stretch as interleaved 16-bit stereo, at the gain that takes
  // the clip's peak to the target.
  void write(const Mix& m, float peak, std::int16_t* out) const {
    const float gain = peakTarget / peak;
    const int rate = layout.rate;
    const double total = static_cast<double>(layout.frames) / rate;
    for (long long i = m.first; i < m.end(); ++i) {
      const double t = static_cast<double>(i) / rate;
      float g = gain;
      if (fadeIn > 0 && t < fadeIn) g *= static_cast<float>(t / fadeIn);
      if (fadeOut > 0 && total - t < fadeOut) g *= static_cast<float>((total - t) / fadeOut);
      const Frame& f = m.f[static_cast<std::size_t>(i - m.first)];
      *out++ = static_cast<std::int16_t>(std::lround(std::clamp(f.l * g, -1.0f, 1.0f) * 32767));
      *out++ = static_cast<std::int16_t>(std::lround(std::clamp(f.r * g, -1.0f, 1.0f) * 32767));
    }
  }
};

// The instruments, as the tracks and effects write them.
void pluck(Score& m, double start, double seconds, double freq, float vel, float pan, float send,
           std::uint32_t seed, float brightness = 0.5f) {
  m.play<Pluck>(start, seconds, freq, vel, pan, send, seed, brightness);
}
void pad(Score& m, double start, double seconds, double freq, float vel, float pan, float send,
         double attack = 0.35, double release = 0.6, double cutoffHz = 560) {
  m.play<Pad>(start, seconds, freq, vel, pan, send, attack, release, cutoffHz);
}
void bass(Score& m, double start, double seconds, double freq, float vel) {
  m.play<Bass>(start, seconds, freq, vel);
}
void bell(Score& m, double start, double seconds, double freq, float vel, float pan, float send,
          double ratio = 2.0, double index = 1.6, double decay = 2.5) {
  m.play<Bell>(start, seconds, freq, vel, pan, send, ratio, index, decay);
}
void lead(Score& m, double start, double seconds, double freq, float vel, float pan, float send) {
  m.play<Lead>(start, seconds, freq, vel, pan, send);
}
void kick(Score& m, double start, float vel) {
  m.play<Kick>(start, vel);
}
void hat(Score& m, double start, float vel, float pan, double decay, std::uint32_t seed) {
  m.play<Hat>(start, vel, pan, decay, seed);
}
void snare(Score& m, double start, float vel, std::uint32_t seed) {
  m.play<Snare>(start, vel, seed);
}
void sweep(Score& m, double start, double seconds, double f0, double f1, float vel, float pan,
           const Wavetable& wave, double attack, double release, float send = 0.2f) {
  m.play<Sweep>(start, seconds, f0, f1, vel, pan, wave, attack, release, send);
}
void whoosh(Score& m, double start, double seconds, float c0, float c1, float vel,
            std::uint32_t seed, float send = 0.3f) {
  m.play<Whoosh>(start, seconds, c0, c1, vel, seed, send);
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

std::unique_ptr<Score> trackScore(const TrackDef& t, int rate) {
  const double beat = 60.0 / t.bpm;
  const double seconds = trackSeconds(t);
  auto score = std::make_unique<Score>(rate, std::llround(seconds * rate));
  Score& m = *score;
  const Harmony h{t};
  const int bars = t.bars;
  Lcg rng{t.seed};

  // Rhythms of a two-bar phrase, in beats: (start, length).
  std::vector<std::pair<double, double>> rhythm;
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

  for (int bar = 0; bar < bars; ++bar) {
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
    if (intro && t.style != Style::Drift) continue;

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

  // The melody, in two-bar phrases A A B A' (A' ends on the tonic).
  const std::uint32_t seedA = t.seed * 7u + 1u, seedB = t.seed * 13u + 5u;
  const int firstMelodyBar = 2;
  for (int bar = firstMelodyBar, p = 0; bar + 1 < bars - 1; bar += 2, ++p) {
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

  m.space(0.75 * beat, t.style == Style::Drift ? 0.42f : 0.32f, 0.28f, 0.05f);
  m.finish(0.85f, 0.02, 2.5);
  return score;
}

// --- effects -----------------------------------------------------------------------

std::unique_ptr<Score> effectScore(const EffectDef& e, int rate) {
  auto score = std::make_unique<Score>(rate, std::llround(e.seconds * rate));
  Score& m = *score;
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
  } else if (name == "coin") {
    // A small bright tick, two notes close together.
    bell(m, 0.0, 0.16, midiFreq(93), 0.35f, -0.2f, 0.2f, 3.5, 1.0, 12);
    bell(m, 0.05, 0.2, midiFreq(100), 0.3f, 0.2f, 0.2f, 3.5, 1.0, 12);
    peak = 0.5f;
  } else if (name == "burst") {
    // A crackling pop: a burst of noise over a sharp drop.
    kick(m, 0.0, 1.0f);
    whoosh(m, 0.0, 0.5, 0.6f, 0.02f, 0.9f, 4711u, 0.2f);
    hat(m, 0.0, 1.0f, -0.3f, 60, 2024u);
    hat(m, 0.04, 0.8f, 0.3f, 45, 2025u);
    sweep(m, 0.0, 0.35, 900, 90, 0.35f, 0, squareTable(), 0.002, 0.2, 0.15f);
  } else if (name == "boss_beaten") {
    // A bright fanfare: a major triad, then the octave held over a drum.
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
      lead(m, i * 0.12, 0.16, midiFreq(notes[i]), 0.4f, -0.2f + 0.2f * static_cast<float>(i), 0.3f);
    lead(m, 0.36, 0.8, midiFreq(84), 0.45f, 0, 0.4f);
    pad(m, 0.36, 0.9, midiFreq(60), 0.3f, 0, 0.3f, 0.05, 0.4, 900);
    bell(m, 0.36, 1.0, midiFreq(96), 0.2f, 0, 0.5f, 3.5, 1.0, 4);
    kick(m, 0.36, 0.8f);
    snare(m, 0.36, 0.5f, 99u);
  }
  m.space(0.11, 0.2f, 0.15f, 0.04f);
  m.finish(peak, 0.002, 0.03);
  return score;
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

namespace {

// The loudest frame of each clip measured in this process, by clip and rate.
std::mutex peaksLock;
std::map<std::pair<std::string, int>, float, std::less<>> peaks;

// The loudest frame of each track at the usual device rates, as measured, so
// music plays at once. The synthesiser's tests check every entry against the
// samples: a change to a track must come with its new figures here.
struct KnownPeak {
  const char* clip;
  int rate;
  float peak;
};
constexpr KnownPeak kKnownPeaks[] = {
    {"music_breeze", 44100, 0x1.56a454p-1f}, {"music_storm", 44100, 0x1.c3f57cp-1f},
    {"music_drift", 44100, 0x1.eeeab6p-2f},  {"music_breeze", 48000, 0x1.5e5776p-1f},
    {"music_storm", 48000, 0x1.c6c748p-1f},  {"music_drift", 48000, 0x1.f023fap-2f},
};

std::optional<float> rememberedPeak(std::string_view clip, int rate) {
  std::lock_guard lock(peaksLock);
  const auto it = peaks.find(std::pair<std::string, int>(clip, rate));
  if (it != peaks.end()) return it->second;
  for (const KnownPeak& k : kKnownPeaks)
    if (k.rate == rate && clip == k.clip) return k.peak;
  return std::nullopt;
}

void rememberPeak(std::string_view clip, int rate, float peak) {
  std::lock_guard lock(peaksLock);
  peaks.insert_or_assign(std::pair<std::string, int>(clip, rate), peak);
}

std::unique_ptr<Score> scoreOf(std::string_view clip, int rate) {
  if (rate <= 0) return nullptr;
  if (const TrackDef* t = findTrack(clip)) return trackScore(*t, rate);
  if (const EffectDef* e = findEffect(clip)) return effectScore(*e, rate);
  return nullptr;
}

// A stretch of the stream: about 23 ms at 44.1 kHz, what a device asks for at a time.
constexpr long long kStretch = 1024;

}  // namespace

std::vector<std::int16_t> render(std::string_view clip, int sampleRate) {
  std::unique_ptr<Score> score = scoreOf(clip, sampleRate);
  if (!score) return {};
  Mix m;
  m.f.resize(static_cast<std::size_t>(score->layout.frames));
  score->render(m);
  const float peak = Score::peakOf(m, 1e-6f);
  rememberPeak(clip, sampleRate, peak);
  std::vector<std::int16_t> out(m.f.size() * kChannels);
  score->write(m, peak, out.data());
  return out;
}

struct Stream::Impl {
  std::string clip;
  int rate = 0;
  std::unique_ptr<Score> score, measuring;
  long long frames = 0;
  long long pos = 0;  // frames made for playing
  std::optional<float> peak;
  float measuredPeak = 1e-6f;
  long long measured = 0;
  Mix stretch, probe;
  std::vector<std::int16_t> pcm;  // the last stretch made, as samples
  std::size_t pcmAt = 0;          // samples of it already read
};

Stream::Stream(std::string_view clip, int sampleRate) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.clip = std::string(clip);
  m.rate = sampleRate;
  m.score = scoreOf(clip, sampleRate);
  if (!m.score) return;
  m.frames = m.score->layout.frames;
  m.peak = rememberedPeak(clip, sampleRate);
}

Stream::~Stream() = default;

long long Stream::frames() const {
  return impl_->frames;
}

long long Stream::position() const {
  return impl_->pos - static_cast<long long>((impl_->pcm.size() - impl_->pcmAt) / kChannels);
}

bool Stream::ready() const {
  return impl_->peak.has_value() || impl_->frames == 0;
}

bool Stream::prepare(long long budget) {
  Impl& m = *impl_;
  if (ready()) return true;
  if (!m.measuring) m.measuring = scoreOf(m.clip, m.rate);
  while (budget > 0 && m.measured < m.frames) {
    const long long n = std::min({kStretch, m.frames - m.measured, budget});
    m.probe.first = m.measured;
    m.probe.f.resize(static_cast<std::size_t>(n));
    m.measuring->render(m.probe);
    m.measuredPeak = Score::peakOf(m.probe, m.measuredPeak);
    m.measured += n;
    budget -= n;
  }
  if (m.measured < m.frames) return false;
  m.peak = m.measuredPeak;
  rememberPeak(m.clip, m.rate, *m.peak);
  m.measuring.reset();
  m.probe.f = {};
  return true;
}

long long Stream::read(std::int16_t* out, long long n) {
  Impl& m = *impl_;
  if (!prepare(m.frames)) return 0;
  long long done = 0;
  while (done < n) {
    if (m.pcmAt == m.pcm.size()) {
      if (m.pos >= m.frames) break;
      const long long len = std::min(kStretch, m.frames - m.pos);
      m.stretch.first = m.pos;
      m.stretch.f.resize(static_cast<std::size_t>(len));
      m.score->render(m.stretch);
      m.pcm.resize(static_cast<std::size_t>(len) * kChannels);
      m.score->write(m.stretch, *m.peak, m.pcm.data());
      m.pcmAt = 0;
      m.pos += len;
    }
    const long long take =
        std::min(static_cast<long long>((m.pcm.size() - m.pcmAt) / kChannels), n - done);
    if (out)
      std::copy_n(m.pcm.data() + m.pcmAt, take * kChannels, out + done * kChannels);
    m.pcmAt += static_cast<std::size_t>(take * kChannels);
    done += take;
  }
  return done;
}

void Stream::skip(long long n) {
  read(nullptr, n);
}

void Stream::restart() {
  Impl& m = *impl_;
  m.score = scoreOf(m.clip, m.rate);
  m.pos = 0;
  m.pcm.clear();
  m.pcmAt = 0;
}

}  // namespace synth

}  // namespace vortiga
