// The menu's music: the field's tracks, at the stored volume, never one twice in a row.
#include "presentation/audio_manager.h"
#include "scenes/menu/menu.h"
#include "scenes/presentation.h"

namespace vortiga {

void buildMenuSound(Menu& menu) {
  Scene& s = menu.scene;
  GameObject& audioObject = s.createObject("AudioManager");
  auto& audio = audioObject.addBehaviour<AudioManager>();
  GameObject& music = audioPlayer(s, audioObject, "Music", "");
  audio.musicSound = music;
  audio.musicFiles = musicTracks();
  menu.music = &music;
}

}  // namespace vortiga
