/*
 * Chooses the folders a run keeps its files in and builds the services on top of them. The
 * settings are loaded first, because the ad network and the network time are constructed from
 * them, and the same log goes to most of the services. The finished set is then lent out as plain
 * pointers, while this object keeps the ownership.
 */
#include "app/game_services.h"

#include <cstdlib>

#include "platform/services/browser_system.h"
#include "platform/services/device_id.h"
#include "platform/services/local_ads.h"
#ifndef __EMSCRIPTEN__
#include "platform/services/socket_network_time.h"
#endif
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_network_time.h"
#include "platform/web/synced_stores.h"
#include "platform/web/web_browser.h"
#endif

namespace vortiga {

namespace {
// Only an absolute path in the variable counts; an unset, empty or relative one falls back to
// HOME, and without HOME to the working directory. With XDG_DATA_HOME=/srv/d the result is
// /srv/d/vortiga; with it unset and HOME=/home/u it is /home/u/.local/share/vortiga.
std::filesystem::path xdg(const char* var, const char* fallback) {
  if (const char* v = std::getenv(var); v && *v == '/') return std::filesystem::path(v) / "vortiga";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallback / "vortiga";
}
}  // namespace

DataDirs DataDirs::resolve(const std::string& dataDir) {
  if (!dataDir.empty()) return {dataDir, dataDir, dataDir, dataDir};
  return {xdg("XDG_DATA_HOME", ".local/share"), xdg("XDG_CONFIG_HOME", ".config"),
          xdg("XDG_STATE_HOME", ".local/state"), xdg("XDG_CACHE_HOME", ".cache")};
}

GameServices::GameServices(const DataDirs& dirs, std::uint64_t seed) {
  settings.load(dirs.config / "settings.json", log);
  prefs_ = std::make_unique<SqlitePreferences>(dirs.data / "prefs.sqlite", log);
  secure_ = std::make_unique<SqliteSecureStore>(dirs.data / "secure.sqlite", log);
#ifdef __EMSCRIPTEN__
  // In a page the data directory is in memory: each write goes on to IndexedDB.
  prefs_ = std::make_unique<SyncedPreferences>(std::move(prefs_));
  secure_ = std::make_unique<SyncedSecureStore>(std::move(secure_));
#endif
  random_ = std::make_unique<Random>(seed);
  deviceId = vortiga::deviceId(dirs.data, log);
  analytics_ = std::make_unique<FileAnalytics>(dirs.state / "analytics.jsonl");
  localization_ = std::make_unique<Localization>(Settings::assetDir() / "locale", log);
  ads_ = std::make_unique<LocalAdNetwork>(settings);
#ifdef __EMSCRIPTEN__
  // A page has no sockets: network time comes from the HTTP time page.
  networkTime_ = std::make_unique<BrowserNetworkTime>(settings);
  browser_ = std::make_unique<WebBrowser>(log);
#else
  networkTime_ = std::make_unique<SocketNetworkTime>(settings, &log);
  browser_ = std::make_unique<SystemBrowser>(log);
#endif
}

GameServices::~GameServices() = default;

// Everything here is borrowed, so this object must outlive whatever uses the result. Settings go
// by address: a value set after construction, as main does for the debug controls, is still seen
// through the pointer.
Services GameServices::services() {
  Services s;
  s.prefs = prefs_.get();
  s.secureStore = secure_.get();
  s.random = random_.get();
  s.analytics = analytics_.get();
  s.localization = localization_.get();
  s.settings = &settings;
  s.log = &log;
  s.ads = ads_.get();
  s.browser = browser_.get();
  s.networkTime = networkTime_.get();
  return s;
}

}  // namespace vortiga
