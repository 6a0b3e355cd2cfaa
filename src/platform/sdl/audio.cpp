#include "platform/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services/log.h"
#include "platform/services/synth.h"

namespace vortiga {

namespace {
constexpr int kMusicChannel = 0;
constexpr int kChannels = 16;

std::uint64_t keyOf(const GameObject& o) {
  return static_cast<std::uint64_t>(o.id().index) << 32 | o.id().generation;
}
}  // namespace

struct SdlAudio::Impl {
  // A clip in the device's format, and the mixer's view of it.
  struct Clip {
    std::vector<std::int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Clip() {
      if (chunk) Mix_FreeChunk(chunk);
    }
  };
  // What one player is doing on the mixer.
  struct Player {
    std::uint64_t plays = 0;
    int channel = -1;
    std::string clip;
    Mix_Chunk* chunk = nullptr;    // what its channel plays
    Mix_Chunk* partial = nullptr;  // a chunk starting partway into a clip, owned here
    bool waiting = false;          // its music is still being made
    bool seen = false;
  };

  bool open = false;
  bool silenced = false;
  int rate = 44100;
  int deviceChannels = 2;
  std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips;
  std::map<std::string, std::future<std::vector<std::int16_t>>, std::less<>> making;
  std::atomic<bool> stopMaking{false};  // set on closing: a track being made is given up
#ifdef __EMSCRIPTEN__
  static constexpr double kSliceSeconds = 0.004;
  std::map<std::string, std::unique_ptr<synth::TrackRender>, std::less<>> slicing;
#endif
  std::unordered_map<std::uint64_t, Player> players;

  // Synthesised stereo to the device's channel count.
  std::vector<std::int16_t> toDevice(std::vector<std::int16_t> stereo) const {
    if (deviceChannels == 2) return stereo;
    const std::size_t frames = stereo.size() / 2;
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(deviceChannels), 0);
    for (std::size_t i = 0; i < frames; ++i) {
      if (deviceChannels == 1) {
        out[i] = static_cast<std::int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
      } else {
        out[i * static_cast<std::size_t>(deviceChannels)] = stereo[2 * i];
        out[i * static_cast<std::size_t>(deviceChannels) + 1] = stereo[2 * i + 1];
      }
    }
    return out;
  }

  Clip* install(const std::string& name, std::vector<std::int16_t> stereo) {
    auto c = std::make_unique<Clip>();
    c->pcm = toDevice(std::move(stereo));
    if (c->pcm.empty()) return nullptr;
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(std::int16_t)));
    if (!c->chunk) return nullptr;
    return clips.insert_or_assign(name, std::move(c)).first->second.get();
  }

  // The clip if it is ready. Effects are made at once (a few milliseconds);
  // music is made on a worker thread (in a page, a slice a frame) and is ready
  // some frames later.
  Clip* clip(const std::string& name) {
    if (auto it = clips.find(name); it != clips.end()) return it->second.get();
    if (!synth::isMusic(name)) {
      if (synth::clipSeconds(name) <= 0) return nullptr;
      return install(name, synth::render(name, rate));
    }
#ifdef __EMSCRIPTEN__
    // No threads in a page: the track is made a few milliseconds a frame.
    auto job = slicing.find(name);
    if (job == slicing.end())
      job = slicing.emplace(name, std::make_unique<synth::TrackRender>(name, rate)).first;
    if (!job->second->work(kSliceSeconds)) return nullptr;
    auto pcm = job->second->take();
    slicing.erase(job);
#else
    auto job = making.find(name);
    if (job == making.end()) {
      making.emplace(name, std::async(std::launch::async, [name, r = rate, stop = &stopMaking] {
                       return synth::render(name, r, stop);
                     }));
      return nullptr;
    }
    if (job->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    auto pcm = job->second.get();
    making.erase(job);
#endif
    // One track is kept at a time: a music track is some megabytes.
    for (auto it = clips.begin(); it != clips.end();)
      it = synth::isMusic(it->first) && !usedByAPlayer(it->first) ? clips.erase(it) : std::next(it);
    return install(name, std::move(pcm));
  }

  bool usedByAPlayer(std::string_view clip) const {
    return std::any_of(players.begin(), players.end(), [&](const auto& p) {
      return p.second.channel >= 0 && p.second.clip == clip;
    });
  }

  void freePartial(Player& p) {
    if (p.partial) Mix_FreeChunk(p.partial);  // halts the channel if it still plays it
    p.partial = nullptr;
  }

  void halt(Player& p) {
    if (p.channel >= 0 && Mix_GetChunk(p.channel) == p.chunk) Mix_HaltChannel(p.channel);
    freePartial(p);
    p.channel = -1;
    p.chunk = nullptr;
    p.waiting = false;
  }

  bool sounding(const Player& p) const {
    return p.channel >= 0 && Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
  }

  void start(Player& p, const AudioSource& a, double elapsed, float volume) {
    halt(p);
    p.clip = a.clip;
    Clip* c = clip(a.clip);
    if (!c) {
      p.waiting = synth::isMusic(a.clip);
      return;
    }
    Mix_Chunk* chunk = c->chunk;
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(deviceChannels);
    const auto skip = static_cast<std::size_t>(std::max(0.0, elapsed) * rate) * frameBytes;
    if (skip > 0) {
      // Music made late starts where the game's clock says it has got to.
      if (skip >= c->pcm.size() * sizeof(std::int16_t)) return;
      p.partial =
          Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()) + skip,
                            static_cast<Uint32>(c->pcm.size() * sizeof(std::int16_t) - skip));
      if (!p.partial) return;
      chunk = p.partial;
    }
    const int wanted = synth::isMusic(a.clip) ? kMusicChannel : -1;
    const int ch = Mix_PlayChannel(wanted, chunk, a.loop ? -1 : 0);
    if (ch < 0) {
      freePartial(p);
      return;
    }
    p.channel = ch;
    p.chunk = chunk;
    Mix_Volume(ch, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
  }
};

SdlAudio::SdlAudio(Log* log) : impl_(std::make_unique<Impl>()) {
  auto fail = [&](const char* what) {
    if (log) log->info(std::string("no sound: ") + what + ": " + SDL_GetError());
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fail("the audio system does not start");
    return;
  }
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
      0) {
    fail("the audio device does not open");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Uint16 format = 0;
  int freq = 0, channels = 0;
  if (Mix_QuerySpec(&freq, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
    fail("the audio device has an unusable format");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  impl_->rate = freq;
  impl_->deviceChannels = channels;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // channel 0 is the music's alone
  impl_->open = true;
}

SdlAudio::~SdlAudio() {
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  for (auto& [key, p] : impl_->players) impl_->freePartial(p);
  impl_->players.clear();
  impl_->clips.clear();
  impl_->stopMaking = true;
  impl_->making.clear();  // waits for a track still being made, which stops within a bar
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::isOpen() const {
  return impl_->open;
}

void SdlAudio::setSilenced(bool silenced) {
  impl_->silenced = silenced;
}

bool SdlAudio::silenced() const {
  return impl_->silenced;
}

void SdlAudio::update(Engine& engine) {
  Impl& m = *impl_;
  Scene* scene = engine.scene();
  if (!m.open || !scene) return;
  const double now = engine.time().unscaledTime;
  for (auto& [key, p] : m.players) p.seen = false;
  for (GameObject* o : scene->objects()) {
    const AudioSource* a = o->audio();
    if (!a) continue;
    Impl::Player& p = m.players[keyOf(*o)];
    p.seen = true;
    const float volume = m.silenced ? 0.0f : a->volume * engine.listenerVolume;
    if (a->plays != p.plays) {
      p.plays = a->plays;
      if (a->playing) m.start(p, *a, 0, volume);
    } else if (!a->playing) {
      if (p.channel >= 0 || p.waiting) m.halt(p);
    } else if (p.waiting) {
      m.start(p, *a, now - a->startedAt, volume);
    }
    if (m.sounding(p)) {
      Mix_Volume(p.channel, static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME)));
    } else if (p.channel >= 0) {
      // The clip has played to its end.
      p.channel = -1;
      p.chunk = nullptr;
      m.freePartial(p);
    }
  }
  // Players whose objects are gone fall silent.
  for (auto it = m.players.begin(); it != m.players.end();) {
    if (!it->second.seen) {
      m.halt(it->second);
      it = m.players.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlAudio::sceneLoaded() {
  Impl& m = *impl_;
  if (!m.open) return;
  for (auto& [key, p] : m.players) m.halt(p);
  m.players.clear();
}

bool SdlAudio::isSounding(const GameObject& o) const {
  auto it = impl_->players.find(keyOf(o));
  if (it == impl_->players.end()) return false;
  return it->second.waiting || impl_->sounding(it->second);
}

}  // namespace vortiga
