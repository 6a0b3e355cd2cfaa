// Protected entries are read and written when panels open, at purchases and
// at saves, never in a frame update: a counting store sees none in 1,000
// steady frames of the play field, nor of the menu with the shop or the gallery open.
#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "persistence/stored_keys.h"
#include "platform/headless/headless.h"
#include "platform/headless/offline_services.h"
#include "platform/services/memory_preferences.h"
#include "scenes/boot.h"

namespace vortiga {
namespace {

// Counts every call on an entry with a protected name (32 hexadecimal digits).
class CountingPrefs : public MemoryPreferences {
 public:
  mutable int calls = 0;
  int getInt(std::string_view k, int d) const override {
    return count(k), MemoryPreferences::getInt(k, d);
  }
  float getFloat(std::string_view k, float d) const override {
    return count(k), MemoryPreferences::getFloat(k, d);
  }
  std::string getString(std::string_view k, std::string_view d) const override {
    return count(k), MemoryPreferences::getString(k, d);
  }
  bool hasKey(std::string_view k) const override { return count(k), MemoryPreferences::hasKey(k); }
  void setString(std::string_view k, std::string_view v) override {
    count(k);
    MemoryPreferences::setString(k, v);
  }
  void deleteKey(std::string_view k) override {
    count(k);
    MemoryPreferences::deleteKey(k);
  }

 private:
  void count(std::string_view k) const {
    if (k.size() == 32 && k.find_first_not_of("0123456789abcdef") == std::string_view::npos)
      ++calls;
  }
};

TEST(ProtectedEntries, NoneAreTouchedInAThousandSteadyFrames) {
  OfflineServices services(3);
  CountingPrefs prefs;
  prefs.setInt(stored_keys::isFirstRun, 0);
  Boot boot(services.wire(prefs), "counting-device");
  Engine& engine = boot.engine();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.frame(HeadlessBackend::kFrameTime);
  };

  engine.start(2);
  frames(2);
  ASSERT_NE(engine.scene(), nullptr);
  ASSERT_EQ(engine.scene()->buildIndex(), 2);
  EXPECT_GT(prefs.calls, 0);  // the coins, the character and the hat are read at the start
  int before = prefs.calls;
  // Friendly clouds taken (coin gifts, level-ups) touch no protected entry either.
  for (int i = 0; i < 50; ++i) EventManager::TakeCloud();
  frames(1000);
  EXPECT_EQ(prefs.calls - before, 0) << "play field";

  for (const char* panel : {"Shop", "Gallery"}) {
    engine.loadScene(1);
    frames(2);
    ASSERT_TRUE(engine.pressControl(panel));
    frames(2);
    before = prefs.calls;
    ASSERT_TRUE(engine.scene()->find(std::string(panel) + "Panel")->activeInHierarchy());
    frames(1000);
    EXPECT_EQ(prefs.calls - before, 0) << panel;
    EXPECT_GT(engine.time().frameCount, 2000);
  }
}

}  // namespace
}  // namespace vortiga
