// The two-colour gradient material as the software renderer draws it, and the
// motion that reduced motion leaves out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/offscreen.h"
#include "support/harness.h"

namespace vortiga {
namespace {

constexpr int kScene = 44;

int channel(std::uint32_t rgba, int shift) {
  return static_cast<int>((rgba >> shift) & 0xff);
}

// One run: a 4 x 4 unit plain sprite (288 pixels) with a material, drawn once.
std::vector<std::uint32_t> drawGradient(Color bottom, Color top, int frames = 1) {
  test::Harness h;
  OffscreenView view;
  EXPECT_TRUE(view.ok());
  h.registry.add(kScene, "Gradient", [&](Scene& s) {
    GameObject& o = s.createObject("Sky");
    o.addSprite(Sprite{"plain", {1, 1, 1, 1}, {4, 4}, 0});
    o.sprite()->material.setColor("_Color", bottom);
    o.sprite()->material.setColor("_Color2", top);
  });
  h.engine->onSceneLoaded = [&](Scene&) { view.sceneLoaded(); };
  h.start(kScene);
  for (int i = 0; i < frames; ++i) {
    h.step();
    view.observe(*h.engine);
    view.draw(*h.engine);
  }
  std::vector<std::uint32_t> column;
  for (int y = 360 - 144; y < 360 + 144; ++y) column.push_back(view.pixel(640, y));
  for (int x = 640 - 144; x < 640 + 144; x += 7) column.push_back(view.pixel(x, 300));
  return column;
}

TEST(Gradient, RunsFromTheTopColourDownToTheBottomOneTheSameInEveryRun) {
  const Color bottom{0, 0, 1, 1}, top{1, 0, 0, 1};
  const auto a = drawGradient(bottom, top);
  ASSERT_EQ(a.size(), 288u + 42u);
  EXPECT_GT(channel(a.front(), 24), 245);  // red at the top
  EXPECT_LT(channel(a.front(), 8), 10);
  EXPECT_GT(channel(a[287], 8), 245);  // blue at the bottom
  EXPECT_LT(channel(a[287], 24), 10);
  const int mid = channel(a[144], 24);
  EXPECT_NEAR(mid, 127, 3);
  // Red falls row by row, never rising on the way down; one row is one colour.
  for (std::size_t i = 1; i < 288; ++i) EXPECT_LE(channel(a[i], 24), channel(a[i - 1], 24));
  for (std::size_t i = 289; i < a.size(); ++i) EXPECT_EQ(a[i], a[288]);
  EXPECT_EQ(drawGradient(bottom, top, 3), a);  // byte for byte, in another run
  EXPECT_NE(drawGradient(top, bottom), a);
}

TEST(ReducedMotion, TheHitFlashIsLeftOut) {
  for (bool reduced : {false, true}) {
    test::Harness h;
    OffscreenView view;
    h.registry.add(kScene, "Hit", [](Scene& s) {
      GameObject& o = s.createObject("Cloud");
      o.addSprite(Sprite{"plain", {1, 1, 1, 1}, {2, 2}, 0});
      o.addAnimator().setBool("isHit", true);
    });
    h.engine->onSceneLoaded = [&](Scene&) { view.sceneLoaded(); };
    h.start(kScene);
    h.engine->reducedMotion = reduced;
    int red = 0;
    for (int i = 0; i < 20; ++i) {
      h.step();
      view.observe(*h.engine);
      view.draw(*h.engine);
      const std::uint32_t p = view.pixel(640, 360);
      red += channel(p, 16) < 150;  // white tinted red loses its green
    }
    EXPECT_EQ(red > 0, !reduced) << reduced;
  }
}

TEST(ReducedMotion, TheCameraShakeIsLeftOut) {
  for (bool reduced : {false, true}) {
    test::Harness h;
    OffscreenView view;
    h.registry.add(kScene, "Shake", [](Scene& s) {
      s.createObject("Camera").addAnimator().setBool("shake", true);
      s.createObject("Block").addSprite(Sprite{"plain", {1, 0, 0, 1}, {1, 1}, 0});
    });
    h.engine->onSceneLoaded = [&](Scene&) { view.sceneLoaded(); };
    h.start(kScene);
    h.engine->reducedMotion = reduced;
    int moved = 0;
    for (int i = 0; i < 20; ++i) {
      h.step();
      view.observe(*h.engine);
      view.draw(*h.engine);
      // The block's left edge sits at 640 - 36 when still.
      moved += channel(view.pixel(640 - 37, 360), 24) > 200 ||
               channel(view.pixel(640 - 35, 360), 24) < 200;
    }
    EXPECT_EQ(moved > 0, !reduced) << reduced;
  }
}

}  // namespace
}  // namespace vortiga
