// The social panel: share links, the maker's site, the music credits and the
// privacy policy, each opened in the system browser.
#include "presentation/social_panel.h"
#include "scenes/menu_panels.h"
#include "scenes/ui.h"

namespace vortiga {

void buildSocialPanel(Scene& s) {
  const ui::Panel p = ui::panel(s, "Social", "Social");
  ui::openControl(s, "Social", ui::menuSlot(5), "Social", p);
  auto& social = p.root.addBehaviour<SocialPanel>();
  Ref<SocialPanel> ref(social);
  struct Link {
    const char* name;
    const char* key;
    void (SocialPanel::*op)();
  };
  const Link links[] = {
      {"ShareVK", "ShareVK", &SocialPanel::VKShare},
      {"ShareFacebook", "ShareFacebook", &SocialPanel::FacebookShare},
      {"ShareGooglePlus", "ShareGooglePlus", &SocialPanel::GooglePlusShare},
      {"ShareTwitter", "ShareTwitter", &SocialPanel::TwitterShare},
      {"WebSite", "WebSite", &SocialPanel::OpenSite},
      {"MusicCredits", "MusicCredits", &SocialPanel::ListOfMusic},
      {"PrivacyPolicy", "PrivacyPolicy", &SocialPanel::OpenPrivacyPolicy},
  };
  for (int i = 0; i < 7; ++i) {
    const Link& l = links[i];
    // Four share buttons in the upper row, the three pages below.
    const bool share = i < 4;
    const float x = share ? (static_cast<float>(i) - 1.5f) * 230 : (static_cast<float>(i - 4) - 1) * 300;
    const float y = share ? 90 : -90;
    auto op = l.op;
    p.adopt(ui::localized(
        ui::button(s, l.name, ui::rect(0.5f, 0.5f, x, y, share ? 210 : 280, 80, ui::kPanelControl),
                   l.key,
                   [ref, op] {
                     if (ref) (ref.get()->*op)();
                   }),
        l.key));
  }
}

}  // namespace vortiga
