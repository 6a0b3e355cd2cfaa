#pragma once
// The real services of one process, set up from the command line.
#include <filesystem>
#include <memory>

#include "platform/engine/services.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/browser.h"
#include "platform/services/localization.h"
#include "platform/services/log.h"
#include "platform/services/network_time.h"
#include "platform/services/preferences.h"
#include "platform/services/random.h"
#include "platform/services/secure_store.h"
#include "platform/services/settings.h"

namespace vortiga {

struct DataDirs {
  std::filesystem::path data, config, state;
  // --data-dir puts everything in one folder; otherwise the XDG base directories.
  static DataDirs resolve(const std::string& dataDir);
};

class GameServices {
 public:
  GameServices(const DataDirs& dirs, std::uint64_t seed);
  ~GameServices();
  Services services();
  Log log;
  Settings settings;
  std::string deviceId;  // what the protected entries are bound to

 private:
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<SecureStore> secure_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Localization> localization_;
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<Browser> browser_;
  std::unique_ptr<NetworkTime> networkTime_;
};

}  // namespace vortiga
