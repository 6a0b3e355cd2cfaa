// Controls a thumb can hit: on a phone held sideways (844x390 and 667x375 CSS
// pixels, the 1280x720 screen fitted into it) every control a tap can reach
// has a hit area of at least 44x44 CSS pixels on the screen (the diagnostic
// controls of --debug keep their drawings), no two of them overlap, and a tap
// at the middle of each reaches that control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if VORTIGA_HAS_SDL
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "persistence/stored_keys.h"
#include "platform/sdl/ui_layout.h"
#include "platform/services/ads.h"
#include "support/harness.h"

namespace vortiga {
namespace {

using ::testing::IsEmpty;

struct Phone {
  const char* name;
  float width, height;  // CSS pixels
};
constexpr Phone kPhones[] = {{"844x390", 844, 390}, {"667x375", 667, 375}};

struct Reached {
  const GameObject* control;
  ScreenRect hit;  // within the screen
};

// The controls a tap reaches now: those a tap on their drawing's middle gets
// (not under a panel's shade), with their hit areas cut to the screen.
std::vector<Reached> reachable(const Scene& scene, const Screen& screen) {
  std::vector<Reached> out;
  for (GameObject* o : uiDrawOrder(scene)) {
    if (!o->button() && !o->slider()) continue;
    if (controlAt(scene, screen, uiScreenRect(*o->uiRect(), screen).centre()) != o) continue;
    ScreenRect r = hitRect(*o->uiRect(), screen);
    const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    const float x1 = std::min(r.x + r.w, static_cast<float>(screen.width));
    const float y1 = std::min(r.y + r.h, static_cast<float>(screen.height));
    out.push_back({o, {x0, y0, x1 - x0, y1 - y0}});
  }
  return out;
}

std::string describe(const Reached& r, float cssPerPixel) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %.0fx%.0f CSS px", r.control->name().c_str(),
                r.hit.w * cssPerPixel, r.hit.h * cssPerPixel);
  return buf;
}

// What is wrong with the hit areas of the scene now, on each phone.
std::vector<std::string> faults(const Scene& scene, const Screen& screen) {
  std::vector<std::string> out;
  const auto controls = reachable(scene, screen);
  for (const Phone& phone : kPhones) {
    const float cssPerPixel = std::min(phone.width / static_cast<float>(screen.width),
                                       phone.height / static_cast<float>(screen.height));
    const float least = 44 / cssPerPixel - 0.01f;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Reached& a = controls[i];
      const std::string at = std::string(phone.name) + ": ";
      // The diagnostic controls (--debug, never in a game) stand closer.
      const bool diagnostic = a.control->name().rfind("Debug", 0) == 0;
      if (!diagnostic && (a.hit.w < least || a.hit.h < least))
        out.push_back(at + describe(a, cssPerPixel) + " is smaller than 44x44");
      if (controlAt(scene, screen, a.hit.centre()) != a.control)
        out.push_back(at + "a tap at the middle of " + describe(a, cssPerPixel) + " misses it");
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Reached& b = controls[j];
        const float w = std::min(a.hit.x + a.hit.w, b.hit.x + b.hit.w) - std::max(a.hit.x, b.hit.x);
        const float h = std::min(a.hit.y + a.hit.h, b.hit.y + b.hit.h) - std::max(a.hit.y, b.hit.y);
        if (w > 0.01f && h > 0.01f)
          out.push_back(at + describe(a, cssPerPixel) + " overlaps " + describe(b, cssPerPixel));
      }
    }
  }
  return out;
}

struct HitAreas : ::testing::Test {
  test::Harness h;
  std::vector<std::string> now(const std::string& where) {
    auto f = faults(h.scene(), h.engine->screen());
    for (auto& line : f) line = where + ": " + line;
    return f;
  }
};

TEST_F(HitAreas, TheMenuAndEachPanelAndQuestion) {
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(1);
  h.step(2);
  std::vector<std::string> all = now("menu");
  for (const char* panel : {"Shop", "Gallery", "Wheel", "Settings", "Achievements", "Social"}) {
    ASSERT_TRUE(h.press(panel)) << panel;
    h.step(2);
    auto f = now(panel);
    all.insert(all.end(), f.begin(), f.end());
    if (std::string(panel) == "Settings") {
      ASSERT_TRUE(h.press("Restore"));
      h.step(2);
      f = now("the restore's question");
      all.insert(all.end(), f.begin(), f.end());
      ASSERT_TRUE(h.press("RestoreConfirmClose"));
      h.step(2);
    }
    ASSERT_TRUE(h.press(std::string(panel) + "Close")) << panel;
    h.step(2);
  }
  EXPECT_THAT(all, IsEmpty());
}

TEST_F(HitAreas, ThePlayFieldPausedAndAfterADeath) {
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(2);
  h.step(30);
  std::vector<std::string> all = now("a run");
  ASSERT_TRUE(h.press("Pause"));
  h.step(2);
  auto f = now("paused");
  all.insert(all.end(), f.begin(), f.end());
  ASSERT_TRUE(h.press("Resume"));
  // A death: the run halts with its three buttons.
  ASSERT_TRUE(h.stepUntil(
      [&] {
        GameObject* again = h.find("Again");
        return again && again->activeInHierarchy();
      },
      60 * 120));
  f = now("after a death");
  all.insert(all.end(), f.begin(), f.end());
  EXPECT_THAT(all, IsEmpty());
}

TEST(HitAreaOfTheAdvertisement, ItsCloseIsAFingertipWide) {
  const Screen screen;
  const ScreenRect r = hitRect(adCardCloseRect(), screen);
  for (const Phone& phone : kPhones) {
    const float cssPerPixel = std::min(phone.width / 1280, phone.height / 720);
    EXPECT_GE(r.w * cssPerPixel, 44) << phone.name;
    EXPECT_GE(r.h * cssPerPixel, 44) << phone.name;
    // Within the screen, where the card's corner is.
    EXPECT_LE(r.x + r.w, 1280) << phone.name;
    EXPECT_LE(r.y + r.h, 720) << phone.name;
  }
}

}  // namespace
}  // namespace vortiga
#endif
