#pragma once
// What a scene's behaviours may use besides the scene itself. The app fills it
// with the real services; tests fill it with their own.
//
// The one list of services: each is its class and its name. `Services` holds a
// pointer of each and the scene reaches each as `scene().name()`, both made
// from this list; a new service is a line here and its implementation in each
// start-up's table (app/game_services, platform/headless/offline_services.h).
#include <cstdint>

#define VORTIGA_SERVICES(X)     \
  X(Preferences, prefs)         \
  X(SecureStore, secureStore)   \
  X(Random, random)             \
  X(Analytics, analytics)       \
  X(Localization, localization) \
  X(Settings, settings)         \
  X(Log, log)                   \
  X(Ads, ads)                   \
  X(Browser, browser)           \
  X(NetworkTime, networkTime)

namespace vortiga {

#define VORTIGA_SERVICE_CLASS(Class, name) class Class;
VORTIGA_SERVICES(VORTIGA_SERVICE_CLASS)
#undef VORTIGA_SERVICE_CLASS

struct Services {
#define VORTIGA_SERVICE_FIELD(Class, name) Class* name = nullptr;
  VORTIGA_SERVICES(VORTIGA_SERVICE_FIELD)
#undef VORTIGA_SERVICE_FIELD
};

}  // namespace vortiga
