/*
 * Builds web addresses from link settings and hands them to the system browser. Each button method
 * looks up its base address, adds a path and query values, and opens the result. The share text
 * uses the level and best score read once at start, so later changes to the stored values do not
 * show in it.
 */
#include "presentation/social_panel.h"

#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/browser.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/web_address.h"

namespace vortiga {

namespace {
// Build defaults of the link settings; settings.json or the environment may change any.
struct LinkDefault {
  std::string_view key, value;
};
// Most entries are base addresses; the last is only a name, used as the final path segment of the
// privacy page.
constexpr LinkDefault kLinks[] = {
    {"links.store", "https://play.google.com/store/apps/details?id=com.quorbit.vortiga"},
    {"links.vk", "https://vk.com"},
    {"links.facebook", "https://www.facebook.com"},
    {"links.googlePlus", "https://plus.google.com"},
    {"links.twitter", "https://twitter.com"},
    {"links.site", "https://quorbit.com"},
    {"links.productPage", "vortiga"},
};
}  // namespace

void SocialPanel::onStart() {
  lvl = scene().prefs().getInt(stored_keys::lvl, 0);
  bestscore = scene().prefs().getInt(stored_keys::score, 0);
}

// A key from the table is looked up with its build default as the fallback; another key is looked
// up without one.
std::string SocialPanel::link(std::string_view key) const {
  for (const LinkDefault& d : kLinks)
    if (d.key == key) return scene().settings().get(key, d.value);
  return scene().settings().get(key);
}

void SocialPanel::open(const std::string& address) {
  scene().browser().open(address);
}

// Returned unencoded; the callers pass it through query, so encoding it here as well would encode
// it twice.
std::string SocialPanel::shareText() const {
  return "Я играю в Vortiga! Мой уровень: " + std::to_string(lvl) +
         ", лучший счет: " + std::to_string(bestscore);
}

void SocialPanel::ListOfMusic() {
  open(WebAddress(link("links.site")).path("/redirects/vortigasounds.html").str());
}

void SocialPanel::VKShare() {
  open(WebAddress(link("links.vk"))
           .path("/share.php")
           .query("url", link("links.store"))
           .query("title", "Присоединяйся!")
           .query("description", shareText())
           .str());
}

void SocialPanel::FacebookShare() {
  open(WebAddress(link("links.facebook"))
           .path("/sharer/sharer.php")
           .query("u", link("links.store"))
           .str());
}

void SocialPanel::GooglePlusShare() {
  // The store link as a whole is one query value: its ":" becomes "%3A" with the rest.
  open(WebAddress(link("links.googlePlus")).path("/share").query("url", link("links.store")).str());
}

void SocialPanel::TwitterShare() {
  open(WebAddress(link("links.twitter"))
           .path("/share")
           .query("text", shareText())
           .query("url", link("links.store"))
           .query("hashtags", "vortiga,quorbit,mobileGame")
           .str());
}

void SocialPanel::OpenSite() {
  // Opened exactly as configured, with no path added.
  open(link("links.site"));
}

void SocialPanel::OpenPrivacyPolicy() {
  // The name is encoded before it joins the path, so a space or slash in the setting cannot split
  // or break the segment.
  open(WebAddress(link("links.site"))
           .path("/privacy-policy/" + percentEncode(link("links.productPage")))
           .str());
}

}  // namespace vortiga
