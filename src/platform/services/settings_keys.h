#pragma once
// Every setting the game and its platform read, in one table: its key (its name
// in settings.json; in the environment VORTIGA_ and the key upper-cased, dots
// as underscores) and what it sets. Code names settings through the constants
// below.
#include <span>
#include <string_view>

namespace vortiga {

class Settings;

struct SettingKey {
  std::string_view key;
  std::string_view what;
};

namespace settings_keys {
inline constexpr std::string_view ntpServers = "network.ntpServers";
inline constexpr std::string_view daytimeServer = "network.daytimeServer";
inline constexpr std::string_view timePage = "network.timePage";
inline constexpr std::string_view adsLoadSeconds = "ads.loadSeconds";
inline constexpr std::string_view adsWatchSeconds = "ads.watchSeconds";
inline constexpr std::string_view adsFailLoads = "ads.failLoads";
inline constexpr std::string_view adsDeliverFromThread = "ads.deliverFromThread";
inline constexpr std::string_view interstitialUnit = "ads.interstitialUnit";
inline constexpr std::string_view rewardedUnit = "ads.rewardedUnit";
inline constexpr std::string_view secretKey = "protected.secretKey";
inline constexpr std::string_view desKey = "protected.key";
inline constexpr std::string_view desIv = "protected.iv";
inline constexpr std::string_view linkStore = "links.store";
inline constexpr std::string_view linkVk = "links.vk";
inline constexpr std::string_view linkFacebook = "links.facebook";
inline constexpr std::string_view linkGooglePlus = "links.googlePlus";
inline constexpr std::string_view linkTwitter = "links.twitter";
inline constexpr std::string_view linkSite = "links.site";
inline constexpr std::string_view linkProductPage = "links.productPage";
inline constexpr std::string_view debugControls = "debug.controls";
inline constexpr std::string_view debugFps = "debug.fps";
inline constexpr std::string_view playCharacter = "play.character";

// The whole table, in the order above.
std::span<const SettingKey> all();

// The time servers (SNTP, daytime, the time page) that no setting names are set
// to "", which asks nothing: a run that must not reach the outside network
// asks only the hosts a setting (or a test) names.
void blankUnnamedTimeServers(Settings& settings);
}  // namespace settings_keys

}  // namespace vortiga
