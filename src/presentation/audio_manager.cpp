#include "presentation/audio_manager.h"

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"
#include "platform/services/random.h"

namespace vortiga {

AudioSource* AudioManager::music() const {
  GameObject* o = musicSound.get();
  return o ? o->audio() : nullptr;
}

void AudioManager::onStart() {
  subscribe<&AudioManager::PlayTakeItem>(EventManager::TakeCloudEvent);
  subscribe<&AudioManager::LevelUp>(EventManager::LevelUpEvent);
  AudioSource* m = music();
  if (!m || musicFiles.empty()) return;
  if (scene().prefs().hasKey(stored_keys::musicVolume))
    m->volume = scene().prefs().getFloat(stored_keys::musicVolume);
  // The first track is drawn once, with no comparison.
  m->clip = scene().random().pick(musicFiles);
  m->play();
}

void AudioManager::onUpdate() {
  ChangeMusic();
}

void AudioManager::ChangeMusic() {
  AudioSource* m = music();
  if (m && !m->isPlaying()) PlayRandomMusic();
}

void AudioManager::PlayRandomMusic() {
  AudioSource* m = music();
  if (!m || musicFiles.empty()) return;
  // Never the same track twice in a row (a list of one track repeats it).
  std::size_t index;
  do {
    index = scene().random().index(musicFiles.size());
  } while (musicFiles.size() > 1 && musicFiles[index] == m->clip);
  m->clip = musicFiles[index];
  m->play();
}

void AudioManager::PlayWithRepeat(int count) {
  if (countOfRepeats == count) {
    PlayRandomMusic();
    countOfRepeats = 0;
  } else {
    if (AudioSource* m = music()) m->play();
    ++countOfRepeats;
  }
}

void AudioManager::fields(FieldSink& sink) const {
  sink.field("countOfRepeats", countOfRepeats);
  if (AudioSource* m = music()) sink.field("music", m->clip);
}

}  // namespace vortiga
