// The in-memory services fill every entry of the list of services, so a
// service added to the list without its in-memory implementation fails here
// rather than at the first behaviour that reaches it.
#include "platform/headless/offline_services.h"

#include <gtest/gtest.h>

#include "platform/services/memory_preferences.h"

namespace vortiga {
namespace {

TEST(OfflineServices, WireFillsEveryServiceOfTheList) {
  OfflineServices offline(1);
  MemoryPreferences prefs;
  const Services s = offline.wire(prefs);
  EXPECT_EQ(s.prefs, &prefs);
#define VORTIGA_EXPECT_WIRED(Class, name) EXPECT_NE(s.name, nullptr) << #name;
  VORTIGA_SERVICES(VORTIGA_EXPECT_WIRED)
#undef VORTIGA_EXPECT_WIRED
}

}  // namespace
}  // namespace vortiga
