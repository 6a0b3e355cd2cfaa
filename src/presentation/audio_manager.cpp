/*
 * Keeps a scene's music going and plays sounds when events arrive. onStart subscribes the
 * handlers, applies the stored volume and starts a first track; after that onUpdate polls the
 * player and draws another track once it has stopped. The player's own clip tells the draw which
 * track to avoid.
 */
#include "presentation/audio_manager.h"

#include <algorithm>
#include <cmath>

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
  // Subscribed before the music check, so the effects still answer their events without a music
  // player or tracks.
  subscribe<&AudioManager::PlayTakeItem>(EventManager::TakeCloudEvent);
  subscribe<&AudioManager::LevelUp>(EventManager::LevelUpEvent);
  AudioSource* m = music();
  if (!m || musicFiles.empty()) return;
  if (auto v = storedMusicVolume(scene().prefs())) m->volume = *v;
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
  // Never the same track twice in a row. A list with no second distinct clip
  // has nothing else to draw: the one clip plays again.
  const bool another = std::any_of(musicFiles.begin(), musicFiles.end(),
                                   [&](const std::string& c) { return c != m->clip; });
  if (!another) {
    m->play();
    return;
  }
  std::size_t index;
  // Ends because a different clip is known to exist. Comparing names, not indexes, also rejects a
  // duplicate entry of the current clip.
  do {
    index = scene().random().index(musicFiles.size());
  } while (musicFiles[index] == m->clip);
  m->clip = musicFiles[index];
  m->play();
}

// With count 2 and the counter at 0, two calls replay the clip; the third draws a new one and
// resets the counter.
void AudioManager::PlayWithRepeat(int count) {
  if (countOfRepeats == count) {
    PlayRandomMusic();
    countOfRepeats = 0;
  } else {
    if (AudioSource* m = music()) m->play();
    ++countOfRepeats;
  }
}

std::optional<float> storedMusicVolume(const Preferences& prefs) {
  if (!prefs.hasKey(stored_keys::musicVolume)) return std::nullopt;
  const float v = prefs.getFloat(stored_keys::musicVolume, NAN);
  // std::clamp would let a NaN through, so it is turned away first.
  if (std::isnan(v)) return std::nullopt;
  return std::clamp(v, 0.0f, 1.0f);
}

std::optional<std::string> AudioManager::musicClip() const {
  if (AudioSource* m = music()) return m->clip;
  return std::nullopt;
}

}  // namespace vortiga
