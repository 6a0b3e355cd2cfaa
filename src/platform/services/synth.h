#pragma once
// The game's own synthesiser: every sound effect and music track is written as
// PCM from code, the same samples on every run. No audio library here, so the
// headless build knows the clip lengths too.
#include <atomic>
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
// Renders the clip: frameCount() frames of interleaved stereo, empty for an
// unknown clip. A music track takes some tens of milliseconds; an effect, a few.
// Once `stop` is set, a track being rendered is given up and comes back empty.
std::vector<std::int16_t> render(std::string_view clip, int sampleRate,
                                 const std::atomic<bool>* stop = nullptr);

// A music track made a little at a time, for a program without threads: each
// work() call spends about `seconds` on it (one small step at least) and says
// whether it is done; take() then gives what render() gives. A clip that is
// not a track is done at once and gives nothing.
class TrackRender {
 public:
  TrackRender(std::string_view clip, int sampleRate);
  ~TrackRender();
  TrackRender(const TrackRender&) = delete;
  TrackRender& operator=(const TrackRender&) = delete;
  bool work(double seconds);
  std::vector<std::int16_t> take();
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace synth

}  // namespace vortiga
