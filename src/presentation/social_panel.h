#pragma once
// The social panel: share pages and the maker's pages, opened in the system
// browser. The addresses are settings (links.*); each query value is
// percent-encoded, so the share texts arrive exactly as written.
#include <string>

#include "platform/engine/behaviour.h"

namespace vortiga {

class Settings;

class SocialPanel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SocialPanel)
  int lvl = 0;
  int bestscore = 0;

  void onStart() override;

  // Bound to the panel's buttons.
  void ListOfMusic();
  void VKShare();
  void FacebookShare();
  void GooglePlusShare();
  void TwitterShare();
  void OpenSite();
  void OpenPrivacyPolicy();

  // "Я играю в Vortiga! Мой уровень: 7, лучший счет: 1234"
  std::string shareText() const;

  // A link setting, or its build default when it is not set (set empty, it is empty).
  static std::string linkOf(const Settings& settings, std::string_view key);

 private:
  std::string link(std::string_view key) const;
  void open(const std::string& address);

  VORTIGA_FIELDS(SocialPanel, lvl, bestscore)
};

}  // namespace vortiga
