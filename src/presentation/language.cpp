#include "presentation/language.h"

#include <cstdlib>

#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/services/localization.h"
#include "platform/services/preferences.h"

namespace vortiga {

void Language::ChangeLanguage(Scene& scene) {
  // Every scene start comes through here: the stored choice of less motion
  // applies from the same moment as the language.
  applyStoredMotion(scene);
  Preferences& prefs = scene.prefs();
  if (!prefs.hasKey(stored_keys::language)) {
    SetSystemLanguage(scene);
    return;
  }
  const std::string stored = prefs.getString(stored_keys::language);
  const char* code = stored == "Russian" ? "ru" : stored == "Chinese" ? "zh-CN" : "en";
  ChangeLanguage(scene, code);
}

void Language::applyStoredMotion(Scene& scene) {
  scene.engine().reducedMotion = scene.prefs().getInt(stored_keys::reducedMotion, 0) != 0;
}

void Language::ChangeLanguage(Scene& scene, std::string_view code) {
  scene.localization().changeLanguage(code);
}

void Language::SetSystemLanguage(Scene& scene) {
  ChangeLanguage(scene, systemLanguage() == "Russian" ? "ru" : "en");
}

std::string Language::systemLanguage() {
  // The first of the POSIX locale variables that is set decides.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    const std::string s(v);
    if (s.rfind("ru", 0) == 0) return "Russian";
    if (s.rfind("zh", 0) == 0) return "Chinese";
    return "English";
  }
  return "English";
}

}  // namespace vortiga
