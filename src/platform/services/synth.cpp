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

// --- small sound sources -----------------------------------------------------------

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
  Bell(const Layout& m, double start, double seconds, double freq, float vel, float pan, float send,
       double ratio, double index, double decay)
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
  Lead(const Layout& m, double start, double seconds, double freq, float vel, float pan, float send)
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

}  // namespace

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

double midiFreq(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

namespace {
const Wavetable& table(Wave w) {
  switch (w) {
    case Wave::Saw:
      return sawTable();
    case Wave::Square:
      return squareTable();
    case Wave::Sine:
      break;
  }
  return sineTable();
}
}  // namespace

void Sheet::pluck(double start, double seconds, double freq, float vel, float pan, float send,
                  std::uint32_t seed, float brightness) {
  score_.play<Pluck>(start, seconds, freq, vel, pan, send, seed, brightness);
}
void Sheet::pad(double start, double seconds, double freq, float vel, float pan, float send,
                double attack, double release, double cutoffHz) {
  score_.play<Pad>(start, seconds, freq, vel, pan, send, attack, release, cutoffHz);
}
void Sheet::bass(double start, double seconds, double freq, float vel) {
  score_.play<Bass>(start, seconds, freq, vel);
}
void Sheet::bell(double start, double seconds, double freq, float vel, float pan, float send,
                 double ratio, double index, double decay) {
  score_.play<Bell>(start, seconds, freq, vel, pan, send, ratio, index, decay);
}
void Sheet::lead(double start, double seconds, double freq, float vel, float pan, float send) {
  score_.play<Lead>(start, seconds, freq, vel, pan, send);
}
void Sheet::kick(double start, float vel) {
  score_.play<Kick>(start, vel);
}
void Sheet::hat(double start, float vel, float pan, double decay, std::uint32_t seed) {
  score_.play<Hat>(start, vel, pan, decay, seed);
}
void Sheet::snare(double start, float vel, std::uint32_t seed) {
  score_.play<Snare>(start, vel, seed);
}
void Sheet::sweep(double start, double seconds, double f0, double f1, float vel, float pan,
                  Wave wave, double attack, double release, float send) {
  score_.play<Sweep>(start, seconds, f0, f1, vel, pan, table(wave), attack, release, send);
}
void Sheet::whoosh(double start, double seconds, float c0, float c1, float vel, std::uint32_t seed,
                   float send) {
  score_.play<Whoosh>(start, seconds, c0, c1, vel, seed, send);
}
void Sheet::space(double delaySeconds, float feedback, float echoLevel, float roomLevel) {
  score_.space(delaySeconds, feedback, echoLevel, roomLevel);
}
void Sheet::finish(float peak, double fadeIn, double fadeOut) {
  score_.finish(peak, fadeIn, fadeOut);
}

// --- the clips -----------------------------------------------------------------------

namespace {
// The clips installed now, and their names.
const std::vector<Clip>* installed = nullptr;
const std::vector<std::string>* installedNames = nullptr;

const Clip* findClip(std::string_view name) {
  if (installed)
    for (const Clip& c : *installed)
      if (name == c.name) return &c;
  return nullptr;
}
}  // namespace

ClipTable::ClipTable(const std::vector<Clip>& clips)
    : previous_(installed), previousNames_(installedNames) {
  for (const Clip& c : clips) names_.push_back(c.name);
  installed = &clips;
  installedNames = &names_;
}

ClipTable::~ClipTable() {
  installed = previous_;
  installedNames = previousNames_;
}

const std::vector<std::string>& clipNames() {
  static const std::vector<std::string> none;
  return installedNames ? *installedNames : none;
}

bool isMusic(std::string_view clip) {
  const Clip* c = findClip(clip);
  return c && c->music;
}

double clipSeconds(std::string_view clip) {
  const Clip* c = findClip(clip);
  return c ? c->seconds : 0;
}

long long frameCount(std::string_view clip, int sampleRate) {
  return std::llround(clipSeconds(clip) * sampleRate);
}

namespace {

// The loudest frame of each clip measured in this process, by clip and rate.
std::mutex peaksLock;
std::map<std::pair<std::string, int>, float, std::less<>> peaks;

std::optional<float> rememberedPeak(std::string_view clip, int rate) {
  std::lock_guard lock(peaksLock);
  const auto it = peaks.find(std::pair<std::string, int>(clip, rate));
  if (it != peaks.end()) return it->second;
  if (const Clip* c = findClip(clip))
    for (const Clip::Peak& k : c->knownPeaks)
      if (k.rate == rate) return k.peak;
  return std::nullopt;
}

void rememberPeak(std::string_view clip, int rate, float peak) {
  std::lock_guard lock(peaksLock);
  peaks.insert_or_assign(std::pair<std::string, int>(clip, rate), peak);
}

std::unique_ptr<Score> scoreOf(std::string_view clip, int rate) {
  const Clip* c = rate > 0 ? findClip(clip) : nullptr;
  if (!c || !c->write) return nullptr;
  auto score = std::make_unique<Score>(rate, std::llround(c->seconds * rate));
  Sheet sheet(*score);
  c->write(sheet);
  return score;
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
    if (out) std::copy_n(m.pcm.data() + m.pcmAt, take * kChannels, out + done * kChannels);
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
