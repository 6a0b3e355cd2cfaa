// The social panel: share links, the maker's site, the music credits and the
// privacy policy, each opened in the system browser.
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "presentation/social_panel.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/ui.h"

namespace vortiga {

void buildSocialPanel(Menu& menu) {
  Scene& s = menu.scene;
  const ui::Panel p = ui::panel(s, "Social", "Social");
  ui::openControl(s, "Social", ui::menuSlot(5), "Social", p);
  auto& social = p.root.addBehaviour<SocialPanel>();
  struct Link {
    const char* name;  // the control and its caption's key
    ui::Binding open;
    std::string_view setting;  // the address it opens; a link set empty is not shown
  };
  const Link links[] = {
      {"ShareVK", ui::call<&SocialPanel::VKShare>(social), settings_keys::linkVk},
      {"ShareFacebook", ui::call<&SocialPanel::FacebookShare>(social), settings_keys::linkFacebook},
      {"ShareGooglePlus", ui::call<&SocialPanel::GooglePlusShare>(social),
       settings_keys::linkGooglePlus},
      {"ShareTwitter", ui::call<&SocialPanel::TwitterShare>(social), settings_keys::linkTwitter},
      {"WebSite", ui::call<&SocialPanel::OpenSite>(social), settings_keys::linkSite},
      {"MusicCredits", ui::call<&SocialPanel::ListOfMusic>(social), settings_keys::linkSite},
      {"PrivacyPolicy", ui::call<&SocialPanel::OpenPrivacyPolicy>(social), settings_keys::linkSite},
  };
  // The share buttons shown sit side by side in the upper row, centred.
  int shares = 0;
  for (int i = 0; i < 4; ++i)
    shares += !SocialPanel::linkOf(s.settings(), links[i].setting).empty();
  int share = 0;
  for (int i = 0; i < 7; ++i) {
    // The share buttons in the upper row, the three pages below.
    const bool isShare = i < 4;
    const bool shown = !SocialPanel::linkOf(s.settings(), links[i].setting).empty();
    // The pages' longer names ("Конфиденциальность") fit in wider buttons at
    // a size a little under the share buttons'.
    const float x = isShare ? (static_cast<float>(share) - (shares - 1) / 2.0f) * 230
                            : (static_cast<float>(i - 4) - 1) * 350;
    if (isShare && shown) ++share;
    GameObject& b =
        p.adopt(ui::localized(ui::button(s, links[i].name,
                                         ui::rect(0.5f, 0.5f, x, isShare ? 90 : -90,
                                                  isShare ? 210 : 340, 80, ui::kPanelControl),
                                         links[i].name),
                              links[i].name));
    if (!isShare) b.label()->fontSize = 30;
    ui::bind(b, links[i].open);
    if (!shown) b.setActive(false);
  }
}

}  // namespace vortiga
