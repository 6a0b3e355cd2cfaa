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
  // The process ends right after this: the sound stops at once (nothing is
  // pulled once this returns) and the device is left to go with the process.
  // Closing it would wait for SDL's audio thread to play out two more buffers
  // of silence (some 50 ms at the game's buffer size) before the game could
  // end. SDL's audio must then not be shut down either (see ~Window).
  void stopForExit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortiga
