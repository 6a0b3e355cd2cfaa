// The play field's sound: the effect players and the music player.
#include "presentation/audio_manager.h"
#include "scenes/play_field/play_field.h"

namespace vortiga {

namespace {
// Makes a child of the given parent that carries one audio source. Only the clip is set, so every
// other setting of the source stays at its default. The object is returned, not the source,
// because the manager's fields are assigned objects.
GameObject& audioPlayer(Scene& s, GameObject& parent, std::string name, std::string clip) {
  GameObject& o = s.createObject(std::move(name), &parent);
  AudioSource a;
  a.clip = std::move(clip);
  o.addAudio(std::move(a));
  return o;
}
}  // namespace

// Leaves its result in the field rather than returning it, so a piece that reads field.audio has
// to run after this one.
void buildSound(PlayField& field) {
  Scene& s = field.scene;
  GameObject& audioObject = s.createObject("AudioManager");
  auto& audio = audioObject.addBehaviour<AudioManager>();
  audio.takeItemSound = audioPlayer(s, audioObject, "TakeItemSound", "take_item");
  audio.levelUpSound = audioPlayer(s, audioObject, "LevelUpSound", "level_up");
  audio.bossSound = audioPlayer(s, audioObject, "BossSound", "boss");
  audio.deathSound = audioPlayer(s, audioObject, "DeathSound", "death");
  audio.hitSound = audioPlayer(s, audioObject, "HitSound", "hit");
  audio.shieldsound = audioPlayer(s, audioObject, "ShieldSound", "shield");
  audio.speedsound = audioPlayer(s, audioObject, "SpeedSound", "speed");
  audio.musicSound = audioPlayer(s, audioObject, "Music", "");
  // The track names go to the manager, not to the Music player's own source.
  audio.musicFiles = {"music_breeze", "music_storm", "music_drift"};
  field.audio = &audio;
}

}  // namespace vortiga
