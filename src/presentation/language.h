#pragma once
// Applies the player's language to the localization service at the start of
// every scene: the stored choice, else the system language.
#include <string>
#include <string_view>

namespace vortiga {

class Scene;

class Language {
 public:
  static void ChangeLanguage(Scene& scene);
  static void ChangeLanguage(Scene& scene, std::string_view code);
  static void SetSystemLanguage(Scene& scene);
  // Applies a stored choice of less motion to the engine (with the language,
  // at every scene start).
  static void applyStoredMotion(Scene& scene);
  // The device's language by its English name ("Russian", "English", ...).
  static std::string systemLanguage();
};

}  // namespace vortiga
