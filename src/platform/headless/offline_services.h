#pragma once
// Services that keep everything in memory and reach nothing outside the
// process: what the tests and the benchmarks run the game on. The preferences
// store is the owner's, since tests want a real file and benchmarks do not.
#include <cstdint>
#include <memory>

#include "platform/engine/services.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/local_ads.h"
#include "platform/services/localization.h"
#include "platform/services/log.h"
#include "platform/services/memory_secure_store.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "platform/services/socket_network_time.h"

namespace vortiga {

class OfflineServices {
 public:
  explicit OfflineServices(std::uint64_t seed) : random(seed) {
    settings.setUseEnvironment(false);
    // No time server until a test names one of its own: nothing here reaches
    // the outside network.
    settings_keys::blankUnnamedTimeServers(settings);
  }
  // The engine's service table over `prefs`, with a fresh localization.
  Services wire(Preferences& prefs) {
    localization = std::make_unique<Localization>(Settings::assetDir() / "locale", log);
    Services s;
    s.prefs = &prefs;
    s.secureStore = &secure;
    s.random = &random;
    s.analytics = &analytics;
    s.localization = localization.get();
    s.settings = &settings;
    s.log = &log;
    s.ads = &ads;
    s.browser = &browser;
    s.networkTime = networkTime.get();
    return s;
  }

  Log log;
  Settings settings;
  MemorySecureStore secure;
  Random random;
  MemoryAnalytics analytics;
  std::unique_ptr<Localization> localization;
  LocalAdNetwork ads{settings};
  std::unique_ptr<NetworkTime> networkTime = std::make_unique<SocketNetworkTime>(settings, &log);
  CapturingBrowser browser;
};

}  // namespace vortiga
