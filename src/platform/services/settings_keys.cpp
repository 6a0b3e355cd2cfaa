/*
 * Lists the known settings with a description of each, and can blank the time servers that nobody
 * has configured. The table only describes: values live in Settings, and looking one up does not
 * consult the table.
 */
#include "platform/services/settings_keys.h"

#include <array>
#include <string>

#include "platform/services/settings.h"

namespace vortiga::settings_keys {

namespace {
// The array's size is deduced from its rows. A new key needs both a constant in the header and a
// row here; a constant without a row still compiles but is absent from all().
constexpr std::array kTable{
    SettingKey{ntpServers, "SNTP servers, host[:port] separated by commas; the first is asked"},
    SettingKey{daytimeServer, "the daytime protocol's server, host[:port]"},
    SettingKey{timePage, "the page whose HTTP Date header gives the time, host[:port]"},
    SettingKey{adsLoadSeconds, "seconds an advertisement takes to load"},
    SettingKey{adsWatchSeconds, "the countdown of an advertisement's card, in seconds"},
    SettingKey{adsFailLoads, "every advertisement's load fails"},
    SettingKey{adsDeliverFromThread, "loads finish on a thread of their own"},
    SettingKey{interstitialUnit, "the interstitial's unit (empty: never loads)"},
    SettingKey{rewardedUnit, "the rewarded advertisement's unit (empty: never loads)"},
    SettingKey{secretKey, "the protected store's pass phrase, 8 lower-case letters"},
    SettingKey{desKey, "the protected store's key, 16 hex digits"},
    SettingKey{desIv, "the protected store's initialisation vector, 16 hex digits"},
    SettingKey{linkStore, "the game's page in the application store"},
    SettingKey{linkVk, "a share endpoint (scheme and host)"},
    SettingKey{linkFacebook, "a share endpoint (scheme and host)"},
    SettingKey{linkGooglePlus, "a share endpoint (scheme and host)"},
    SettingKey{linkTwitter, "a share endpoint (scheme and host)"},
    SettingKey{linkSite, "the maker's web site"},
    SettingKey{linkProductPage, "the product's page name on the site"},
    SettingKey{debugControls, "the play field's diagnostic controls show"},
    SettingKey{debugFps, "the frame-time overlay shows, at 1"},
    SettingKey{playCharacter, "with the diagnostic controls, the character played, 0..3"},
};
}  // namespace

// The span refers to a table that lasts for the whole run, so callers may keep it.
std::span<const SettingKey> all() {
  return kTable;
}

void blankUnnamedTimeServers(Settings& settings) {
  // find() also sees the environment, so a server named there is kept. The stored "" counts as a
  // value, which stops get() from falling back to a public host, and parseHostPort() then refuses
  // it. Switching the environment off afterwards would leave a key named only there without a
  // value, and its fallback would apply again.
  for (const std::string_view key : {ntpServers, daytimeServer, timePage})
    if (!settings.find(key)) settings.set(std::string(key), "");
}

}  // namespace vortiga::settings_keys
