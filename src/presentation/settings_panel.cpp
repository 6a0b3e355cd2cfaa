/*
 * Holds the settings shown in the panel and puts them into effect. onStart fills the controls from
 * stored preferences and the running engine; after that, the language, the two volumes and reduced
 * motion act as soon as they are changed, while the control type is only held and pictured here.
 * Save writes the control type, language, music volume and motion choice in one transaction.
 */
#include "presentation/settings_panel.h"

#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"
#include "presentation/audio_manager.h"
#include "presentation/language.h"

namespace vortiga {

// Save stores this name, and both onStart and Language::ChangeLanguage compare against the same
// spellings. A name changed here alone would be read back as English. The index order must also
// match languageCode and the pictures in languagesImages.
std::string_view SettingsPanel::languageName(int index) {
  return index == 2 ? "Chinese" : index == 1 ? "Russian" : "English";
}

std::string_view SettingsPanel::languageCode(int index) {
  return index == 2 ? "zh-CN" : index == 1 ? "ru" : "en";
}

Slider* SettingsPanel::slider(const ObjectRef& r) const {
  GameObject* o = r.get();
  return o ? o->slider() : nullptr;
}

void SettingsPanel::onStart() {
  Preferences& prefs = scene().prefs();
  // Any non-zero control type is tilt, as the cloud's controller reads it.
  if (prefs.getInt(stored_keys::settingsId, 0) != 0) RightControl();

  if (prefs.hasKey(stored_keys::language)) {
    const std::string stored = prefs.getString(stored_keys::language);
    stateLanguage = stored == "Russian" ? 1 : stored == "Chinese" ? 2 : 0;
  } else {
    // Follows Language::SetSystemLanguage, which picks only Russian or English, so the picture
    // agrees with the language in use on a Chinese system too.
    stateLanguage = Language::systemLanguage() == "Russian" ? 1 : 0;
  }
  // Only the picture is set; the language itself is not applied again here.
  ChangeImageLanguage();

  AudioSource* music = musicAudio ? musicAudio->audio() : nullptr;
  if (Slider* s = slider(sliderMusic)) {
    if (auto v = storedMusicVolume(prefs)) {
      s->setValue(*v);
      // Takes the volume back from the slider, so that the music plays at what the slider shows.
      // With nothing stored, the slider follows the music instead.
      if (music) music->volume = s->value();
    } else if (music) {
      s->setValue(music->volume);
    }
  }
  if (Slider* s = slider(sliderSound)) s->setValue(scene().engine().listenerVolume);

  reducedMotion = scene().engine().reducedMotion;
  showReducedMotion();
}

void SettingsPanel::LeftControl() {
  // Stops at the end instead of going round, so the state stays 0 or 1.
  if (stateSettingsControl != 0) --stateSettingsControl;
  ChangeImageControl();
}

void SettingsPanel::RightControl() {
  if (stateSettingsControl != 1) ++stateSettingsControl;
  ChangeImageControl();
}

void SettingsPanel::ChangeImageControl() {
  auto picture = [&](std::size_t i) -> GameObject* {
    return i < settingsImagesControl.size() ? settingsImagesControl[i].get() : nullptr;
  };
  if (stateSettingsControl == 1) {
    if (GameObject* o = picture(0)) o->setActive(false);
    if (GameObject* o = picture(1)) o->setActive(true);
  } else if (stateSettingsControl == 0) {
    if (GameObject* o = picture(1)) o->setActive(false);
    if (GameObject* o = picture(0)) o->setActive(true);
  }
}

void SettingsPanel::LeftLanguage() {
  const int last = static_cast<int>(languagesImages.size()) - 1;
  // Goes round: with three pictures, left from 0 gives 2 and right from 2 gives 0. With no
  // pictures last is -1, and the max keeps the state at 0, never a negative index.
  stateLanguage = stateLanguage <= 0 ? std::max(last, 0) : stateLanguage - 1;
  ChangeImageLanguage();
  ChangeLanguage();
}

void SettingsPanel::RightLanguage() {
  const int last = static_cast<int>(languagesImages.size()) - 1;
  stateLanguage = stateLanguage >= last ? 0 : stateLanguage + 1;
  ChangeImageLanguage();
  ChangeLanguage();
}

void SettingsPanel::ChangeImageLanguage() {
  const auto i = static_cast<std::size_t>(stateLanguage);
  // An index without a picture passes null, which matches no object, so all the pictures are
  // hidden.
  DisableAllLanguagesButNotThis(i < languagesImages.size() ? languagesImages[i].get() : nullptr);
}

void SettingsPanel::DisableAllLanguagesButNotThis(GameObject* picture) {
  for (const ObjectRef& r : languagesImages)
    if (GameObject* o = r.get()) o->setActive(o == picture);
}

void SettingsPanel::ChangeLanguage() {
  Language::ChangeLanguage(scene(), languageCode(stateLanguage));
}

void SettingsPanel::OnValueChangeSliderSound() {
  if (Slider* s = slider(sliderSound)) scene().engine().listenerVolume = s->value();
}

void SettingsPanel::OnValueChangeSliderMusic() {
  Slider* s = slider(sliderMusic);
  GameObject* m = musicAudio.get();
  if (s && m && m->audio()) m->audio()->volume = s->value();
}

void SettingsPanel::ToggleReducedMotion() {
  reducedMotion = !reducedMotion;
  // The engine's flag is what Impact reads when a death begins, so the choice counts from the next
  // death, before any Save.
  scene().engine().reducedMotion = reducedMotion;
  showReducedMotion();
}

void SettingsPanel::showReducedMotion() {
  if (GameObject* o = reducedMotionCheck.get()) o->setActive(reducedMotion);
}

void SettingsPanel::Save() {
  Preferences& prefs = scene().prefs();
  // The four choices are kept together: a crash keeps all of them or none.
  Preferences::Transaction t(prefs);
  prefs.setInt(stored_keys::settingsId, stateSettingsControl == 1 ? 1 : 0);
  prefs.setString(stored_keys::language, languageName(stateLanguage));
  // Without a slider the volume stored earlier stays as it is.
  if (Slider* s = slider(sliderMusic)) prefs.setFloat(stored_keys::musicVolume, s->value());
  prefs.setInt(stored_keys::reducedMotion, reducedMotion ? 1 : 0);
  t.commit();
}

}  // namespace vortiga
