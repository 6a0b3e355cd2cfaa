#pragma once
// The player's language is applied when each scene starts (by startlogo,
// StartMenu and EventManager), but the rule that picks it is presentation's
// (Language::ChangeLanguage), which sits above core. The boot connects the two
// through a scope that puts back the previous one when it ends.
namespace vortiga {

class Scene;

class SceneLanguage {
 public:
  using Apply = void (*)(Scene&);
  SceneLanguage() = delete;

  // Applies the player's language to the scene's localization; without a
  // connection, the language is left as it is.
  static void apply(Scene& scene) {
    if (apply_) apply_(scene);
  }

  class Scope {
   public:
    explicit Scope(Apply a) : previous_(apply_) { apply_ = a; }
    ~Scope() { apply_ = previous_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Apply previous_;
  };

 private:
  static inline Apply apply_ = nullptr;
};

}  // namespace vortiga
