// The frame-time overlay.
#include "presentation/fps.h"

#include <gtest/gtest.h>

#include <string>

#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Puts the meter alone in a scene and compares the overlay text with the harness's fixed frame of
// 1/60 second. SetUp starts the scene without stepping, so a test can still see the text from
// before the first measurement. The last test starts the menu with the setting on and off to see
// whether the overlay exists at all.
constexpr int kScene = 43;

struct Overlay : ::testing::Test {
  test::Harness h;
  fps* meter = nullptr;
  void SetUp() override {
    h.registry.add(kScene, "Overlay",
                   [](Scene& s) { s.createObject("FrameTime").addBehaviour<fps>(); });
    h.start(kScene);
    meter = h.behaviour<fps>();
  }
  std::string shown() {
    const auto& labels = h.engine->overlayLabels();
    // back() on an empty list is undefined, so no label reads as an empty string and the
    // comparison simply fails.
    return labels.empty() ? "" : labels.back().text;
  }
};

TEST_F(Overlay, ShowsDashesUntilAFrameIsMeasuredThenSettlesAtSixtyFramesASecond) {
  EXPECT_EQ(meter->text(), "\u2013 ms (\u2013 fps)");
  // Ten seconds of equal frames let the reading settle: 1000 / 60 is 16.7 ms.
  h.step(600);
  EXPECT_EQ(shown(), "16.7 ms (60 fps)");
  const Engine::OverlayLabel& l = h.engine->overlayLabels().back();
  EXPECT_EQ(l.x, 0);
  EXPECT_EQ(l.y, 0);
  EXPECT_EQ(l.w, 1280);
  // Integer division drops the fraction: the height is 14, not 14.4, and the font size below is
  // 28, not 28.8.
  EXPECT_EQ(l.h, 720 * 2 / 100);
  EXPECT_EQ(l.fontSize, 720 * 4 / 100);
}

TEST_F(Overlay, MeasuresRealTimeWhileTheRunIsHaltedOrFastForwarded) {
  for (float scale : {0.0f, 10.0f, 0.1f}) {
    // Scaled time would give other readings, at 0 no frame time at all, so an unchanged text shows
    // that the meter ignores the scale.
    h.time().timeScale = scale;
    h.step(600);
    EXPECT_EQ(shown(), "16.7 ms (60 fps)") << scale;
  }
}

TEST(OverlaySetting, TheScenesCarryTheOverlayOnlyWhenAsked) {
  for (const char* value : {"1", "0"}) {
    test::Harness h;
    h.settings.set(settings_keys::debugFps, value);
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.start(1);
    h.step();
    EXPECT_EQ(h.behaviour<fps>() != nullptr, std::string(value) == "1");
    EXPECT_EQ(h.engine->overlayLabels().size(), std::string(value) == "1" ? 1u : 0u);
  }
}

}  // namespace
}  // namespace vortiga
