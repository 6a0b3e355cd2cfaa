// The social panel: share links, the maker's site, the music credits and the
// privacy policy, each opened in the system browser.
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
  };
  const Link links[] = {
      {"ShareVK", ui::call<&SocialPanel::VKShare>(social)},
      {"ShareFacebook", ui::call<&SocialPanel::FacebookShare>(social)},
      {"ShareGooglePlus", ui::call<&SocialPanel::GooglePlusShare>(social)},
      {"ShareTwitter", ui::call<&SocialPanel::TwitterShare>(social)},
      {"WebSite", ui::call<&SocialPanel::OpenSite>(social)},
      {"MusicCredits", ui::call<&SocialPanel::ListOfMusic>(social)},
      {"PrivacyPolicy", ui::call<&SocialPanel::OpenPrivacyPolicy>(social)},
  };
  for (int i = 0; i < 7; ++i) {
    // Four share buttons in the upper row, the three pages below.
    const bool share = i < 4;
    // The pages' longer names ("Конфиденциальность") fit in wider buttons at
    // a size a little under the share buttons'.
    const float x =
        share ? (static_cast<float>(i) - 1.5f) * 230 : (static_cast<float>(i - 4) - 1) * 350;
    GameObject& b =
        p.adopt(ui::localized(ui::button(s, links[i].name,
                                         ui::rect(0.5f, 0.5f, x, share ? 90 : -90,
                                                  share ? 210 : 340, 80, ui::kPanelControl),
                                         links[i].name),
                              links[i].name));
    if (!share) b.label()->fontSize = 30;
    ui::bind(b, links[i].open);
  }
}

}  // namespace vortiga
