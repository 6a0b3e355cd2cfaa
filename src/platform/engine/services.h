#pragma once
// What a scene's behaviours may use besides the scene itself. The app fills it
// with the real services; tests fill it with their own.
#include <cstdint>

namespace vortiga {

class Preferences;
class SecureStore;
class Random;
class Analytics;
class Localization;
class Settings;
class Log;
class Ads;
class Browser;
class NetworkTime;

struct Services {
  Preferences* prefs = nullptr;
  SecureStore* secureStore = nullptr;
  Random* random = nullptr;
  Analytics* analytics = nullptr;
  Localization* localization = nullptr;
  Settings* settings = nullptr;
  Log* log = nullptr;
  Ads* ads = nullptr;
  Browser* browser = nullptr;
  NetworkTime* networkTime = nullptr;
};

}  // namespace vortiga
