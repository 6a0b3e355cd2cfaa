#pragma once
// Sound on SDL's audio device: plays the scene's audio players with the clips
// of our synthesiser. A player sounds when its play count changes, stops when
// it stops playing, loops when it loops. Effects are made whole and kept, and
// played on a few channels mixed over the music; music is made as it plays, a
// stream the device pulls a stretch at a time, so a track costs kilobytes, not
// megabytes, and needs no thread of our own. A track whose level is not known
// yet is measured over some frames first and then starts at the point the game
// thinks it has reached. (No SDL_mixer: its decoders' libraries cost a start
// some milliseconds to load, and the game plays none of their formats.)
#include <memory>

#include "platform/engine/engine.h"

namespace vortiga {

class Log;

class SdlAudio {
 public:
  // Opens the audio device; if it cannot, the game runs silent and the log
  // gets one line saying why.
  explicit SdlAudio(Log* log);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool isOpen() const;
  // Everything plays on but is heard at no volume (muted, or the window has no
  // focus); the players and the listener volume keep their values.
  void setSilenced(bool silenced);
  bool silenced() const;
  // After each frame: starts, stops and sets the volume of every player.
  void update(Engine& engine);
  // The old scene's players are gone: everything they played stops.
  void sceneLoaded();
  // Whether the object's player is heard now (or its music is being made).
  bool isSounding(const GameObject& o) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortiga
