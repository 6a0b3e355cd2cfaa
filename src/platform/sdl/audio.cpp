#include "platform/sdl/audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
constexpr int kMaxVolume = SDL_MIX_MAXVOLUME;

std::uint64_t keyOf(const GameObject& o) {
  return static_cast<std::uint64_t>(o.id().index) << 32 | o.id().generation;
}
}  // namespace

struct SdlAudio::Impl {
  // An effect in the device's format.
  struct Clip {
    std::vector<std::int16_t> pcm;
  };
  // One of the effects' channels, as the device's thread plays it.
  struct Channel {
    const Clip* clip = nullptr;  // null: free
    std::size_t at = 0;          // samples played
    bool loop = false;
    int volume = kMaxVolume;
  };
  // What one player is doing on the device.
  struct Player {
    std::uint64_t plays = 0;
    int channel = -1;  // an effect's channel
    std::string clip;
    const Clip* chunk = nullptr;               // what its channel plays
    std::uint64_t music = 0;                   // its turn on the music stream, 0 if none
    std::unique_ptr<synth::Stream> preparing;  // its music, while the level is learned
    bool waiting = false;                      // its music is still being made ready
    bool seen = false;
  };

  bool open = false;
  SDL_AudioDeviceID device = 0;
  bool silenced = false;
  int rate = 44100;
  int deviceChannels = 2;
  std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips;
  std::unordered_map<std::uint64_t, Player> players;

  // The device pulls the sound from its own thread as it needs it: the music,
  // a stream made a thousand frames at a time, and the effects' channels over
  // it. The lock guards what both sides touch; the stream and the channels are
  // only touched under it.
  std::mutex deviceLock;
  std::array<Channel, kChannels> channels;
  std::unique_ptr<synth::Stream> music;
  std::uint64_t musicTurn = 0;  // which play holds the stream
  bool musicLoop = false;
  bool musicEnded = false;
  int musicVolume = kMaxVolume;
  // The pull's buffers: the music as made, and in the device's channels.
  std::vector<std::int16_t> stereo, deviceFrames;
  std::uint64_t nextTurn = 1;

  static void pull(void* self, Uint8* out, int bytes) {
    auto& m = *static_cast<Impl*>(self);
    std::memset(out, 0, static_cast<std::size_t>(bytes));  // silence, for signed samples
    std::lock_guard lock(m.deviceLock);
    m.pullMusic(out, bytes);
    m.pullEffects(out, bytes);
  }

  // Mixes the effects' channels into the device's buffer, each at its
  // volume; a loop goes on from its start in the same buffer.
  void pullEffects(Uint8* out, int bytes) {
    for (Channel& c : channels) {
      if (!c.clip) continue;
      const auto length = c.clip->pcm.size() * sizeof(std::int16_t);
      std::size_t at = 0, want = static_cast<std::size_t>(bytes);
      while (c.clip && at < want) {
        const std::size_t from = c.at * sizeof(std::int16_t);
        const std::size_t n = std::min(want - at, length - from);
        SDL_MixAudioFormat(out + at, reinterpret_cast<const Uint8*>(c.clip->pcm.data()) + from,
                           AUDIO_S16SYS, static_cast<Uint32>(n), c.volume);
        at += n;
        c.at += n / sizeof(std::int16_t);
        if (c.at * sizeof(std::int16_t) >= length) {
          if (c.loop && length > 0)
            c.at = 0;
          else
            c.clip = nullptr;
        }
      }
    }
  }

  // Mixes the music into the device's buffer at the music's volume.
  void pullMusic(Uint8* out, int bytes) {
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
      deviceFrames.assign(static_cast<std::size_t>(at) * static_cast<std::size_t>(deviceChannels),
                          0);
      for (long long i = 0; i < at; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const auto c = static_cast<std::size_t>(deviceChannels);
        if (deviceChannels == 1) {
          deviceFrames[k] = static_cast<std::int16_t>((stereo[2 * k] + stereo[2 * k + 1]) / 2);
        } else {
          deviceFrames[k * c] = stereo[2 * k];
          deviceFrames[k * c + 1] = stereo[2 * k + 1];
        }
      }
      pcm = reinterpret_cast<const Uint8*>(deviceFrames.data());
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
    return clips.insert_or_assign(name, std::move(c)).first->second.get();
  }

  // The first free channel plays the clip; -1 if every one is busy.
  int playOn(const Clip* clip, bool loop) {
    std::lock_guard lock(deviceLock);
    for (int i = 0; i < kChannels; ++i) {
      Channel& c = channels[static_cast<std::size_t>(i)];
      if (c.clip) continue;
      c.clip = clip;
      c.at = 0;
      c.loop = loop;
      return i;
    }
    return -1;
  }

  // Whether the channel still plays `clip` (it may have ended, or moved on to another).
  bool playing(int channel, const Clip* clip) {
    std::lock_guard lock(deviceLock);
    return channel >= 0 && channels[static_cast<std::size_t>(channel)].clip == clip;
  }

  // Takes the stream off a play that holds it; the stream is freed outside the lock.
  void stopMusic(std::uint64_t turn) {
    std::unique_ptr<synth::Stream> old;
    {
      std::lock_guard lock(deviceLock);
      if (turn == 0 || musicTurn != turn) return;
      old = std::move(music);
      musicTurn = 0;
    }
  }

  void halt(Player& p) {
    if (p.channel >= 0) {
      std::lock_guard lock(deviceLock);
      Channel& c = channels[static_cast<std::size_t>(p.channel)];
      if (c.clip == p.chunk) c.clip = nullptr;
    }
    stopMusic(p.music);
    p.channel = -1;
    p.chunk = nullptr;
    p.music = 0;
    p.preparing.reset();
    p.waiting = false;
  }

  bool sounding(const Player& p) {
    if (p.music != 0) {
      std::lock_guard lock(deviceLock);
      return musicTurn == p.music && !musicEnded;
    }
    return playing(p.channel, p.chunk);
  }

  void setVolume(const Player& p, float volume) {
    const int v = static_cast<int>(std::lround(clamp01(volume) * kMaxVolume));
    std::lock_guard lock(deviceLock);
    if (p.music != 0) {
      if (musicTurn == p.music) musicVolume = v;
    } else if (p.channel >= 0) {
      channels[static_cast<std::size_t>(p.channel)].volume = v;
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
      std::lock_guard lock(deviceLock);
      old = std::move(music);
      music = std::move(stream);
      musicTurn = turn;
      musicLoop = a.loop;
      musicEnded = false;
      musicVolume = static_cast<int>(std::lround(clamp01(volume) * kMaxVolume));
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
    // The volume is set before the channel plays, so no buffer takes the old one.
    const int ch = playOn(c, a.loop);
    if (ch < 0) return;
    p.channel = ch;
    p.chunk = c;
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
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Impl::pull;
  want.userdata = impl_.get();
  impl_->device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (impl_->device == 0) {
    fail("the audio device does not open");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if (have.format != AUDIO_S16SYS || have.channels < 1 || have.freq <= 0) {
    fail("the audio device has an unusable format");
    SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  impl_->rate = have.freq;
  impl_->deviceChannels = have.channels;
  impl_->open = true;
  SDL_PauseAudioDevice(impl_->device, 0);
}

void SdlAudio::stopForExit() {
  if (!impl_->open) return;
  // Paused under the device's lock: the audio thread writes silence from now
  // on and calls nothing of ours, so what the players hold can go.
  SDL_PauseAudioDevice(impl_->device, 1);
  impl_->open = false;
}

SdlAudio::~SdlAudio() {
  if (!impl_->open) return;
  // The device's thread is gone once it is closed: nothing is pulled after this.
  SDL_CloseAudioDevice(impl_->device);
  impl_->players.clear();
  impl_->clips.clear();
  impl_->music.reset();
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
