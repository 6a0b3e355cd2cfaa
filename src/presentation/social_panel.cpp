/*
 * Builds web addresses for sharing and for the site's own pages and hands them to the browser
 * service. Each handler takes its base address through link, which falls back to the table of
 * defaults, adds a path and query values where needed, and passes the finished string to open. The
 * share text uses the two numbers read at start.
 */
#include "presentation/social_panel.h"

#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/browser.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "platform/services/web_address.h"

namespace vortiga {

namespace {
// Build defaults of the link settings; settings.json or the environment may change any.
struct LinkDefault {
  std::string_view key, value;
};
constexpr LinkDefault kLinks[] = {
    {settings_keys::linkStore, "https://play.google.com/store/apps/details?id=com.quorbit.vortiga"},
    {settings_keys::linkVk, "https://vk.com"},
    {settings_keys::linkFacebook, "https://www.facebook.com"},
    {settings_keys::linkGooglePlus, "https://plus.google.com"},
    {settings_keys::linkTwitter, "https://twitter.com"},
    {settings_keys::linkSite, "https://quorbit.com"},
    {settings_keys::linkProductPage, "vortiga"},
};
}  // namespace

// Copies the stored values once, with 0 for a missing one. shareText uses these copies, so a
// record stored later does not show in the text until they are read again.
void SocialPanel::onStart() {
  lvl = scene().prefs().getInt(stored_keys::lvl, 0);
  bestscore = scene().prefs().getInt(stored_keys::score, 0);
}

// Searches the defaults by key and passes the match to the settings as the fallback value, so a
// configured address wins over the table. A key that is not in the table is asked for without a
// fallback.
std::string SocialPanel::linkOf(const Settings& settings, std::string_view key) {
  for (const LinkDefault& d : kLinks)
    if (d.key == key) return settings.get(key, d.value);
  return settings.get(key);
}

std::string SocialPanel::link(std::string_view key) const {
  return linkOf(scene().settings(), key);
}

void SocialPanel::open(const std::string& address) {
  scene().browser().open(address);
}

std::string SocialPanel::shareText() const {
  return "Я играю в Vortiga! Мой уровень: " + std::to_string(lvl) +
         ", лучший счет: " + std::to_string(bestscore);
}

void SocialPanel::ListOfMusic() {
  open(WebAddress(link(settings_keys::linkSite)).path("/redirects/vortigasounds.html").str());
}

void SocialPanel::VKShare() {
  open(WebAddress(link(settings_keys::linkVk))
           .path("/share.php")
           .query("url", link(settings_keys::linkStore))
           .query("title", "Присоединяйся!")
           .query("description", shareText())
           .str());
}

void SocialPanel::FacebookShare() {
  open(WebAddress(link(settings_keys::linkFacebook))
           .path("/sharer/sharer.php")
           .query("u", link(settings_keys::linkStore))
           .str());
}

void SocialPanel::GooglePlusShare() {
  // The store link as a whole is one query value: its ":" becomes "%3A" with the rest.
  open(WebAddress(link(settings_keys::linkGooglePlus))
           .path("/share")
           .query("url", link(settings_keys::linkStore))
           .str());
}

void SocialPanel::TwitterShare() {
  open(WebAddress(link(settings_keys::linkTwitter))
           .path("/share")
           .query("text", shareText())
           .query("url", link(settings_keys::linkStore))
           .query("hashtags", "vortiga,quorbit,mobileGame")
           .str());
}

void SocialPanel::OpenSite() {
  open(link(settings_keys::linkSite));
}

void SocialPanel::OpenPrivacyPolicy() {
  // The page name is encoded on its own before it joins the path; the default gives
  // /privacy-policy/vortiga.
  open(WebAddress(link(settings_keys::linkSite))
           .path("/privacy-policy/" + percentEncode(link(settings_keys::linkProductPage)))
           .str());
}

}  // namespace vortiga
