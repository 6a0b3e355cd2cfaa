#include "presentation/sound_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace vortiga {

namespace {

using synth::Lcg;
using synth::midiFreq;
using synth::Sheet;
using synth::Wave;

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

double trackSeconds(const TrackDef& t) {
  return t.bars * 4 * 60.0 / t.bpm;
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

// Rhythms of a two-bar phrase of the style, in beats: (start, length).
std::vector<std::pair<double, double>> phraseRhythm(Style style) {
  switch (style) {
    case Style::Breeze:
      return {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1.5}, {4, 1}, {5, 1}, {6, 0.5}, {6.5, 1.5}};
    case Style::Storm:
      return {{0, 0.75},  {0.75, 0.75}, {1.5, 0.5},   {2, 1},     {3, 0.5},
              {3.5, 0.5}, {4, 0.75},    {4.75, 0.75}, {5.5, 0.5}, {6, 2}};
    case Style::Drift:
      break;
  }
  return {{0, 1.5}, {1.5, 0.5}, {2, 2}, {4, 1}, {5, 1}, {6, 2}};
}

// A track written bar by bar (the pad, the bass, the middle voice and the
// drums), then its melody. The seeds come from one generator in that order.
class TrackWriter {
 public:
  TrackWriter(const TrackDef& t, Sheet& m)
      : t_(t), m_(m), beat_(60.0 / t.bpm), h_{t}, rng_{t.seed} {}

  void write() {
    for (int bar = 0; bar < t_.bars; ++bar) {
      const double t0 = bar * 4 * beat_;
      const int c = h_.chord(bar);
      const bool intro = bar < 2, outro = bar >= t_.bars - 1;
      const std::vector<int> tones = padChord(t0, c);
      bassLine(t0, c);
      if (intro && t_.style != Style::Drift) continue;
      middleVoice(t0, c, tones);
      if (!outro) drums(t0, intro);
    }
    melody();
    m_.space(0.75 * beat_, t_.style == Style::Drift ? 0.42f : 0.32f, 0.28f, 0.05f);
    m_.finish(0.85f, 0.02, 2.5);
  }

 private:
  // Pad: the chord's three tones (and the seventh in the slow track) for the
  // whole bar; returns them.
  std::vector<int> padChord(double t0, int c) {
    std::vector<int> tones{c, c + 2, c + 4};
    if (t_.style == Style::Drift) tones.push_back(c + 6);
    const float padLevel = t_.style == Style::Drift   ? 0.11f
                           : t_.style == Style::Storm ? 0.06f
                                                      : 0.07f;
    for (std::size_t k = 0; k < tones.size(); ++k)
      m_.pad(t0, 4 * beat_, midiFreq(h_.note(tones[k])), padLevel,
             -0.4f + 0.27f * static_cast<float>(k), 0.35f, t_.style == Style::Drift ? 0.9 : 0.3,
             0.7, t_.style == Style::Storm ? 420.0 : 560.0);
    return tones;
  }

  void bassLine(double t0, int c) {
    const double root = midiFreq(h_.note(c) - 24);
    switch (t_.style) {
      case Style::Breeze:
        m_.bass(t0, 1.4 * beat_, root, 0.28f);
        m_.bass(t0 + 2 * beat_, 1.0 * beat_, root, 0.24f);
        m_.bass(t0 + 3.5 * beat_, 0.45 * beat_, midiFreq(h_.note(c + 4) - 24), 0.2f);
        break;
      case Style::Storm:
        for (int e = 0; e < 8; ++e)
          m_.bass(t0 + e * 0.5 * beat_, 0.4 * beat_, e == 7 ? midiFreq(h_.note(c + 4) - 24) : root,
                  e % 2 == 0 ? 0.3f : 0.22f);
        break;
      case Style::Drift:
        m_.bass(t0, 3.6 * beat_, root, 0.24f);
        break;
    }
  }

  // Arpeggio or chords in the middle voice.
  void middleVoice(double t0, int c, const std::vector<int>& tones) {
    if (t_.style == Style::Breeze) {
      static constexpr int kArp[] = {0, 2, 4, 7, 4, 2, 4, 7};
      for (int e = 0; e < 8; ++e)
        m_.pluck(t0 + e * 0.5 * beat_, 0.9, midiFreq(h_.note(c + kArp[e])), 0.2f,
                 e % 2 == 0 ? -0.35f : 0.35f, 0.4f, rng_.next(), 0.55f);
    } else if (t_.style == Style::Drift) {
      for (int e = 0; e < 2; ++e)
        for (std::size_t k = 0; k < 3; ++k)
          m_.bell(t0 + e * 2 * beat_ + 0.03 * static_cast<double>(k), 2.2,
                  midiFreq(h_.note(tones[k]) + 12), 0.07f, -0.3f + 0.3f * static_cast<float>(k),
                  0.5f, 1.0, 1.2, 1.6);
    }
  }

  void drums(double t0, bool intro) {
    switch (t_.style) {
      case Style::Breeze:
        m_.kick(t0, 0.5f);
        m_.kick(t0 + 2 * beat_, 0.42f);
        for (int e = 0; e < 8; ++e)
          m_.hat(t0 + e * 0.5 * beat_, e % 2 ? 0.08f : 0.12f, 0.3f, 40, rng_.next());
        break;
      case Style::Storm:
        for (int q = 0; q < 4; ++q) m_.kick(t0 + q * beat_, 0.55f);
        m_.snare(t0 + beat_, 0.35f, rng_.next());
        m_.snare(t0 + 3 * beat_, 0.35f, rng_.next());
        for (int e = 0; e < 16; ++e)
          m_.hat(t0 + e * 0.25 * beat_, e % 4 == 2 ? 0.16f : 0.08f, -0.25f, 55, rng_.next());
        break;
      case Style::Drift:
        if (!intro)
          for (int q = 0; q < 4; ++q)
            m_.hat(t0 + q * beat_ + 0.5 * beat_, 0.06f, 0.4f, 14, rng_.next());
        break;
    }
  }

  // The melody, in two-bar phrases A A B A' (A' ends on the tonic).
  void melody() {
    const std::vector<std::pair<double, double>> rhythm = phraseRhythm(t_.style);
    const std::uint32_t seedA = t_.seed * 7u + 1u, seedB = t_.seed * 13u + 5u;
    const int firstMelodyBar = 2;
    for (int bar = firstMelodyBar, p = 0; bar + 1 < t_.bars - 1; bar += 2, ++p) {
      const int kind = p % 4;
      auto notes = phrase(h_, bar, kind == 2 ? seedB : seedA, rhythm);
      if (kind == 3 && !notes.empty()) notes.back().degree = 7;
      for (const Note& n : notes) {
        const double start = bar * 4 * beat_ + n.beat * beat_;
        const double len = n.length * beat_;
        const double f = midiFreq(h_.note(n.degree));
        switch (t_.style) {
          case Style::Breeze:
            m_.pluck(start, len + 0.6, f, 0.3f, 0.1f, 0.45f, rng_.next(), 0.7f);
            m_.bell(start, len + 0.4, f * 2, 0.035f, 0.1f, 0.5f, 3.5, 0.8, 4);
            break;
          case Style::Storm:
            m_.lead(start, len * 0.9, f, 0.13f, 0.05f, 0.35f);
            break;
          case Style::Drift:
            m_.bell(start, len + 1.5, f, 0.16f, 0.15f, 0.6f, 2.0, 1.4, 1.3);
            break;
        }
      }
    }
  }

  const TrackDef& t_;
  Sheet& m_;
  const double beat_;
  const Harmony h_;
  Lcg rng_;
};

void writeTrack(const TrackDef& t, Sheet& m) {
  TrackWriter(t, m).write();
}

// --- effects -----------------------------------------------------------------------

void writeEffect(const EffectDef& e, Sheet& m) {
  float peak = 0.8f;
  const std::string_view name = e.name;
  if (name == "take_item") {
    // Two bright chimes, a fifth apart, going up.
    m.bell(0.0, 0.3, midiFreq(88), 0.5f, -0.1f, 0.3f, 3.5, 1.2, 9);
    m.bell(0.08, 0.37, midiFreq(95), 0.5f, 0.1f, 0.3f, 3.5, 1.2, 8);
    peak = 0.6f;
  } else if (name == "level_up") {
    // A major arpeggio climbing to the octave, with a shimmer on top.
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
      m.bell(i * 0.09, 0.9 - i * 0.09, midiFreq(notes[i]), 0.4f,
             -0.3f + 0.2f * static_cast<float>(i), 0.4f, 2.0, 1.5, 3.5);
      m.pluck(i * 0.09, 0.7, midiFreq(notes[i] + 12), 0.18f, 0.2f, 0.4f,
              77u + static_cast<unsigned>(i));
    }
    m.bell(0.36, 0.74, midiFreq(96), 0.15f, 0, 0.5f, 3.5, 1.0, 4);
  } else if (name == "boss") {
    // A low brass fall in minor over a rumble.
    const int notes[] = {50, 49, 46};
    for (int i = 0; i < 3; ++i) {
      m.pad(i * 0.45, i == 2 ? 0.8 : 0.4, midiFreq(notes[i]), 0.5f, 0, 0.3f, 0.03, 0.25, 900);
      m.pad(i * 0.45, i == 2 ? 0.8 : 0.4, midiFreq(notes[i] - 12), 0.4f, 0, 0.2f, 0.03, 0.25, 700);
    }
    m.whoosh(0.0, 1.8, 0.02f, 0.005f, 1.6f, 991u, 0.1f);
    m.kick(0.0, 0.7f);
    m.kick(0.9, 0.6f);
  } else if (name == "death") {
    // A sad falling glide and a soft puff.
    m.sweep(0.0, 1.1, 660, 110, 0.45f, 0, Wave::Square, 0.01, 0.4, 0.3f);
    m.sweep(0.0, 1.1, 330, 55, 0.3f, 0, Wave::Sine, 0.01, 0.4, 0.2f);
    m.whoosh(0.0, 0.6, 0.3f, 0.05f, 0.7f, 313u);
  } else if (name == "hit") {
    // A thud with a short crack of noise.
    m.kick(0.0, 0.9f);
    m.hat(0.0, 0.8f, 0, 30, 4242u);
    m.sweep(0.0, 0.18, 320, 140, 0.25f, 0, Wave::Square, 0.002, 0.1, 0.1f);
    peak = 0.7f;
  } else if (name == "shield") {
    // A rising shimmer: an airy sweep with a chord of chimes.
    m.whoosh(0.0, 0.8, 0.03f, 0.4f, 0.9f, 555u);
    m.sweep(0.0, 0.7, 300, 1200, 0.25f, 0, Wave::Sine, 0.05, 0.3);
    for (int i = 0; i < 3; ++i)
      m.bell(0.2 + i * 0.07, 0.5, midiFreq(79 + 4 * i), 0.18f, -0.2f + 0.2f * static_cast<float>(i),
             0.5f, 3.5, 0.8, 5);
  } else if (name == "speed") {
    // A quick upward zip.
    m.sweep(0.0, 0.45, 200, 1600, 0.35f, 0, Wave::Saw, 0.01, 0.2, 0.3f);
    m.whoosh(0.0, 0.55, 0.05f, 0.5f, 0.6f, 808u);
  } else if (name == "coin") {
    // A small bright tick, two notes close together.
    m.bell(0.0, 0.16, midiFreq(93), 0.35f, -0.2f, 0.2f, 3.5, 1.0, 12);
    m.bell(0.05, 0.2, midiFreq(100), 0.3f, 0.2f, 0.2f, 3.5, 1.0, 12);
    peak = 0.5f;
  } else if (name == "burst") {
    // A crackling pop: a burst of noise over a sharp drop.
    m.kick(0.0, 1.0f);
    m.whoosh(0.0, 0.5, 0.6f, 0.02f, 0.9f, 4711u, 0.2f);
    m.hat(0.0, 1.0f, -0.3f, 60, 2024u);
    m.hat(0.04, 0.8f, 0.3f, 45, 2025u);
    m.sweep(0.0, 0.35, 900, 90, 0.35f, 0, Wave::Square, 0.002, 0.2, 0.15f);
  } else if (name == "boss_beaten") {
    // A bright fanfare: a major triad, then the octave held over a drum.
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
      m.lead(i * 0.12, 0.16, midiFreq(notes[i]), 0.4f, -0.2f + 0.2f * static_cast<float>(i), 0.3f);
    m.lead(0.36, 0.8, midiFreq(84), 0.45f, 0, 0.4f);
    m.pad(0.36, 0.9, midiFreq(60), 0.3f, 0, 0.3f, 0.05, 0.4, 900);
    m.bell(0.36, 1.0, midiFreq(96), 0.2f, 0, 0.5f, 3.5, 1.0, 4);
    m.kick(0.36, 0.8f);
    m.snare(0.36, 0.5f, 99u);
  }
  m.space(0.11, 0.2f, 0.15f, 0.04f);
  m.finish(peak, 0.002, 0.03);
}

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

std::vector<synth::Clip::Peak> knownPeaks(std::string_view clip) {
  std::vector<synth::Clip::Peak> out;
  for (const KnownPeak& k : kKnownPeaks)
    if (clip == k.clip) out.push_back({k.rate, k.peak});
  return out;
}

}  // namespace

const std::vector<synth::Clip>& soundClips() {
  static const std::vector<synth::Clip> clips = [] {
    std::vector<synth::Clip> c;
    for (const EffectDef& e : kEffects)
      c.push_back({e.name, e.seconds, false, [&e](Sheet& m) { writeEffect(e, m); }, {}});
    for (const TrackDef& t : kTracks)
      c.push_back({t.name, trackSeconds(t), true, [&t](Sheet& m) { writeTrack(t, m); },
                   knownPeaks(t.name)});
    return c;
  }();
  return clips;
}

}  // namespace vortiga
