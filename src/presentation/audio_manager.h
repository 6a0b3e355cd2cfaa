#pragma once
// The players of the game's sound effects and the music player of a scene.
#include <optional>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Preferences;

// The music volume the settings panel stored, held in [0, 1]; nothing when
// none is stored or the stored value is not a number (the player keeps its own).
std::optional<float> storedMusicVolume(const Preferences& prefs);

class AudioManager : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(AudioManager)
  // Audio players (objects with an audio source), editor-set.
  ObjectRef takeItemSound, levelUpSound, bossSound, deathSound, hitSound, shieldsound, speedsound;
  ObjectRef musicSound;
  std::vector<std::string> musicFiles;
  int countOfRepeats = 0;

  void onStart() override;
  void onUpdate() override;

  void ChangeMusic();
  void PlayRandomMusic();
  void PlayWithRepeat(int count);
  void PlayTakeItem() { playAudio(takeItemSound.get()); }
  void LevelUp() { playAudio(levelUpSound.get()); }
  void BossAppearance() { playAudio(bossSound.get()); }
  void PlayDeathSound() { playAudio(deathSound.get()); }
  void PlayHitSound() { playAudio(hitSound.get()); }
  void PlayShieldSound() { playAudio(shieldsound.get()); }
  void PlaySpeedSound() { playAudio(speedsound.get()); }

 private:
  AudioSource* music() const;

  // The clip of the music player; nothing without one.
  std::optional<std::string> musicClip() const;

  VORTIGA_FIELDS(AudioManager, countOfRepeats, (music, musicClip))
};

}  // namespace vortiga
