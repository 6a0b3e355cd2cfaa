#include "scenes/boot.h"

#include "platform/services/synth.h"
#include "presentation/language.h"
#include "presentation/sound_clips.h"
#include "scenes/game_control_policy.h"
#include "scenes/scenes.h"

namespace vortiga {

const SceneRegistry& gameScenes() {
  static const SceneRegistry scenes = [] {
    SceneRegistry r;
    registerScenes(r);
    return r;
  }();
  return scenes;
}

Boot::Boot(const Services& services, std::string deviceId, const SceneRegistry& scenes)
    : language_([](Scene& scene) { Language::ChangeLanguage(scene); }),
      protected_(*services.prefs, *services.random, *services.settings, std::move(deviceId),
                 *services.log),
      clips_(soundClips()),
      engine_(std::make_unique<Engine>(services, scenes)) {
  // What Back, pause, a lost focus and the keys do in the window.
  engine_->setControlPolicy(gameControlPolicy());
  // A player stops when its clip ends and the music moves on the same way in every backend.
  for (const std::string& clip : synth::clipNames())
    engine_->setClipLength(clip, synth::clipSeconds(clip));
}

Boot::~Boot() = default;

}  // namespace vortiga
