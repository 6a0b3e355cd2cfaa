#pragma once
// Sound through SDL2_mixer: plays the scene's audio players with the clips of
// our synthesiser. A player sounds when its play count changes, stops when it
// stops playing, loops when it loops; music has a channel of its own. Music
// tracks are synthesised on a worker thread the first time they are asked for
// and start at the point the game thinks they have reached.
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
