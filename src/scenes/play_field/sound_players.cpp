// The play field's sound: the effect players and the music player.
#include "presentation/audio_manager.h"
#include "scenes/play_field/play_field.h"
#include "scenes/presentation.h"

namespace vortiga {

// Runs before the cloud, the skills and the boss, which all take the returned manager.
AudioManager& buildSound(Scene& s) {
  GameObject& audioObject = s.createObject("AudioManager");
  auto& audio = audioObject.addBehaviour<AudioManager>();
  // Each effect has its own player object, so a clip is tied to its field here and nowhere else in
  // this function.
  audio.takeItemSound = audioPlayer(s, audioObject, "TakeItemSound", "take_item");
  audio.levelUpSound = audioPlayer(s, audioObject, "LevelUpSound", "level_up");
  audio.bossSound = audioPlayer(s, audioObject, "BossSound", "boss");
  audio.deathSound = audioPlayer(s, audioObject, "DeathSound", "death");
  audio.hitSound = audioPlayer(s, audioObject, "HitSound", "hit");
  audio.shieldsound = audioPlayer(s, audioObject, "ShieldSound", "shield");
  audio.speedsound = audioPlayer(s, audioObject, "SpeedSound", "speed");
  audio.musicSound = audioPlayer(s, audioObject, "Music", "");
  // The track list comes from a shared function, so a change there reaches this scene too.
  audio.musicFiles = musicTracks();
  return audio;
}

}  // namespace vortiga
