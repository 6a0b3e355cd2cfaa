#pragma once
// The player on the menu: the chosen character wearing its chosen hat, the
// coin balance, the best score and the level, shown again whenever the menu
// comes back from a panel (a purchase, a choice in the gallery, a prize); and
// the badge on the Wheel control while a spin can be had. What is stored is
// read when the menu opens and when a panel closes, never frame by frame; the
// badge's network time and advertisement are looked at twice a second.
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class AdmobRewarded;
class MenuPanel;

class MenuPlayer : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(MenuPlayer)

  static constexpr double kRefreshSeconds = 0.5;

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef character;  // a picture: its art is the chosen character's
  std::vector<std::string> characterArt;  // each character's, in order
  ObjectRef hat;        // a picture over the character: the chosen hat's, hidden for none
  ObjectRef coinsText, bestText, levelText;  // labels; the last two localized
  ObjectRef wheelBadge;  // on the Wheel control
  Ref<AdmobRewarded> rewarded;

  // --- code-set -----------------------------------------------------------------------
  int chosenCharacter = 0;
  int chosenHat = 0;
  int coins = 0;
  int bestscore = 0;
  int lvl = 0;
  bool spinBadge = false;

  void onActivate() override;
  void onUpdate() override;

  // Reads what is stored and shows it.
  void Show();
  // Shows the badge from what is known now (the stored spin as last read).
  void ShowBadge();
  // Whether a spin waits or can be earned: a spin earned and not yet paid, or
  // the wheel's advertisement able to earn one (the network time known, the
  // cooldown over, an advertisement loaded).
  bool spinReady() const;

 private:
  double nextRefresh_ = 0;
  bool pendingSpin_ = false;  // as last read
  bool panelOpen_ = false;
  std::vector<Ref<MenuPanel>> panels_;  // the menu's, found once

  VORTIGA_FIELDS(MenuPlayer, chosenCharacter, chosenHat, coins, bestscore, lvl, spinBadge)
};

}  // namespace vortiga
