#include "platform/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services/log.h"
#include "platform/services/synth.h"

namespace vortiga {

namespace {
constexpr int kChannels = 15;  // for the effects; the music has a stream of its own

std::uint64_t keyOf(const GameObject& o) {
  return static_cast<std::uint64_t>(o.id().index) << 32 | o.id().generation;
}
}  // namespace

struct SdlAudio::Impl {
  // An effect in the device's format, and the mixer's view of it.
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
    int channel = -1;  // an effect's channel
    std::string clip;
    Mix_Chunk* chunk = nullptr;                // what its channel plays
    std::uint64_t music = 0;                   // its turn on the music stream, 0 if none
    std::unique_ptr<synth::Stream> preparing;  // its music, while the level is learned
    bool waiting = false;                      // its music is still being made ready
    bool seen = false;
  };

  bool open = false;
  bool silenced = false;
  int rate = 44100;
  int deviceChannels = 2;
  std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips;
  std::unordered_map<std::uint64_t, Player> players;

  // The music: a stream the mixer pulls from its own thread as the device
  // needs it, made a thousand frames at a time. The lock guards what both
  // sides touch; the stream itself is only touched under it.
  std::mutex musicLock;
  std::unique_ptr<synth::Stream> music;
  std::uint64_t musicTurn = 0;  // which play holds the stream
  bool musicLoop = false;
  bool musicEnded = false;
  int musicVolume = MIX_MAX_VOLUME;
  std::vector<std::int16_t> stereo, device;  // the pull's buffers
  std::uint64_t nextTurn = 1;

  static void pull(void* self, Uint8* out, int bytes) {
    static_cast<Impl*>(self)->pullMusic(out, bytes);
  }

  // Mixes the music into the device's buffer (which holds silence, and gets
  // the effects after this), at the music's volume.
  void pullMusic(Uint8* out, int bytes) {
    std::lock_guard lock(musicLock);
    if (!music || musicEnded) return;
    const auto frameBytes = static_cast<int>(sizeof(std::int16_t)) * deviceChannels;
    long long want = bytes / frameBytes, at = 0;
    stereo.resize(static_cast<std::size_t>(want) * synth::kChannels);
    while (at < want) {
      const long long got = music->read(stereo.data() + at * synth::kChannels, want - at);
      at += got;
      if (at < want && got == 0) {
        if (!musicLoop || music->frames() == 0) {
          musicEnded = true;
          break;
        }
        music->restart();
      }
    }
    const Uint8* pcm = reinterpret_cast<const Uint8*>(stereo.data());
    if (deviceChannels != 2) {
      device.assign(static_cast<std::size_t>(at) * static_cast<std::size_t>(deviceChannels), 0);
      for (long long i = 0; i < at; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto c = static_cast<std::size_t>(deviceChannels);
        if (deviceChannels == 1) {
          device[k] = static_cast<std::int16_t>((stereo[2 * k] + stereo[2 * k + 1]) / 2);
        } else {
          device[k * c] = stereo[2 * k];
          device[k * c + 1] = stereo[2 * k + 1];
        }
      }
      pcm = reinterpret_cast<const Uint8*>(device.data());
    }
    SDL_MixAudioFormat(out, pcm, AUDIO_S16SYS, static_cast<Uint32>(at * frameBytes), musicVolume);
  }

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

  // An effect, made at once the first time (a few milliseconds) and kept.
  Clip* effect(const std::string& name) {
    if (auto it = clips.find(name); it != clips.end()) return it->second.get();
    if (synth::clipSeconds(name) <= 0) return nullptr;
    auto c = std::make_unique<Clip>();
    c->pcm = toDevice(synth::render(name, rate));
    if (c->pcm.empty()) return nullptr;
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                 static_cast<Uint32>(c->pcm.size() * sizeof(std::int16_t)));
    if (!c->chunk) return nullptr;
    return clips.insert_or_assign(name, std::move(c)).first->second.get();
  }

  // Takes the stream off a play that holds it; the stream is freed outside the lock.
  void stopMusic(std::uint64_t turn) {
    std::unique_ptr<synth::Stream> old;
    {
      std::lock_guard lock(musicLock);
      if (turn == 0 || musicTurn != turn) return;
      old = std::move(music);
      musicTurn = 0;
    }
  }

  void halt(Player& p) {
    if (p.channel >= 0 && Mix_GetChunk(p.channel) == p.chunk) Mix_HaltChannel(p.channel);
    stopMusic(p.music);
    p.channel = -1;
    p.chunk = nullptr;
    p.music = 0;
    p.preparing.reset();
    p.waiting = false;
  }

  bool sounding(const Player& p) {
    if (p.music != 0) {
      std::lock_guard lock(musicLock);
      return musicTurn == p.music && !musicEnded;
    }
    return p.channel >= 0 && Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
  }

  void setVolume(const Player& p, float volume) {
    const int v = static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME));
    if (p.music != 0) {
      std::lock_guard lock(musicLock);
      if (musicTurn == p.music) musicVolume = v;
    } else if (p.channel >= 0) {
      Mix_Volume(p.channel, v);
    }
  }

  // How much of a track's level is learned in one frame when it is not known
  // yet: about a fifth of a second of sound, some milliseconds of work.
  long long prepareBudget() const { return rate / 5; }

  void startMusic(Player& p, const AudioSource& a, double elapsed, float volume) {
    std::unique_ptr<synth::Stream> stream = std::move(p.preparing);
    const bool same = p.waiting && p.clip == a.clip && stream;
    halt(p);
    p.clip = a.clip;
    if (!same) stream = std::make_unique<synth::Stream>(a.clip, rate);
    if (!stream->prepare(prepareBudget())) {
      p.preparing = std::move(stream);
      p.waiting = true;
      return;
    }
    // Music made ready late starts where the game's clock says it has got to.
    const auto skip = static_cast<long long>(std::max(0.0, elapsed) * rate);
    if (skip >= stream->frames()) return;
    stream->skip(skip);
    const std::uint64_t turn = nextTurn++;
    std::unique_ptr<synth::Stream> old;
    {
      std::lock_guard lock(musicLock);
      old = std::move(music);
      music = std::move(stream);
      musicTurn = turn;
      musicLoop = a.loop;
      musicEnded = false;
      musicVolume = static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME));
    }
    p.music = turn;
  }

  void start(Player& p, const AudioSource& a, double elapsed, float volume) {
    if (synth::isMusic(a.clip)) {
      startMusic(p, a, elapsed, volume);
      return;
    }
    halt(p);
    p.clip = a.clip;
    Clip* c = effect(a.clip);
    if (!c) return;
    const int ch = Mix_PlayChannel(-1, c->chunk, a.loop ? -1 : 0);
    if (ch < 0) return;
    p.channel = ch;
    p.chunk = c->chunk;
    setVolume(p, volume);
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
  Mix_HookMusic(&Impl::pull, impl_.get());
  impl_->open = true;
}

SdlAudio::~SdlAudio() {
  if (!impl_->open) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  impl_->players.clear();
  impl_->clips.clear();
  impl_->music.reset();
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
      if (p.channel >= 0 || p.music != 0 || p.waiting) m.halt(p);
    } else if (p.waiting) {
      m.start(p, *a, now - a->startedAt, volume);
    }
    if (m.sounding(p)) {
      m.setVolume(p, volume);
    } else if (p.channel >= 0 || p.music != 0) {
      // The clip has played to its end.
      m.halt(p);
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
