#pragma once
// The settings panel: control type (swipe or tilt), language, sound and music
// volume, and less motion on screen. Each choice takes effect at once; only
// Save stores them (the sound volume never: it lasts as long as the process).
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class SettingsPanel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SettingsPanel)
  // Editor-set: the picture of each control type (0 swipe, 1 tilt) and of each
  // language (in the order of the language table), the two sliders and the
  // music player whose volume the music slider sets.
  std::vector<ObjectRef> settingsImagesControl;
  std::vector<ObjectRef> languagesImages;
  ObjectRef sliderSound, sliderMusic, musicAudio;
  // Editor-set: shown while less motion is chosen.
  ObjectRef reducedMotionCheck;

  int stateSettingsControl = 0;  // 0 swipe, 1 tilt
  int stateLanguage = 0;         // 0 English, 1 Russian, 2 Chinese
  bool reducedMotion = false;

  void onStart() override;

  // Bound to the panel's arrows, sliders, toggle and confirm control.
  void LeftControl();
  void RightControl();
  void ChangeImageControl();
  void LeftLanguage();
  void RightLanguage();
  void ChangeImageLanguage();
  void DisableAllLanguagesButNotThis(GameObject* picture);
  void ChangeLanguage();
  void OnValueChangeSliderSound();
  void OnValueChangeSliderMusic();
  void ToggleReducedMotion();
  void Save();

  // The stored language name ("English", "Russian", "Chinese") of a table index,
  // and the localization code.
  static std::string_view languageName(int index);
  static std::string_view languageCode(int index);

 private:
  Slider* slider(const ObjectRef& r) const;
  void showReducedMotion();

  VORTIGA_FIELDS(SettingsPanel, stateSettingsControl, settingsImagesControl, languagesImages,
                 stateLanguage, reducedMotion)
};

}  // namespace vortiga
