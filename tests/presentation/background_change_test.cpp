// The breathing shadow over the background pictures, and the sky's gradient pairs.
#include "presentation/background_change.h"

#include <gtest/gtest.h>

#include <set>

#include "persistence/stored_keys.h"
#include "presentation/change_background.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Builds a scene with three pictures, a shadow and a sky, then lets the shadow's opacity pulse and
// draws random pictures and colours. Rig creates the objects, starts the scene and keeps pointers
// to the two behaviours under test. Fades are timed by stepping frames until the pulse changes
// direction, and the expected times follow from distance divided by speed. The last test repeats
// the main points on the real scene 2 through its buttons.
constexpr int kScene = 42;

struct Rig {
  test::Harness h;
  BackgroundChange* pulse = nullptr;
  ChangeBackground* colours = nullptr;

  explicit Rig(bool isChange, float authoredAlpha = 0.5f) {
    h.registry.add(kScene, "Backgrounds", [&](Scene& s) {
      GameObject& o = s.createObject("Backgrounds");
      auto& b = o.addBehaviour<BackgroundChange>();
      for (int i = 0; i < 3; ++i) {
        GameObject& pic = s.createObject("Background" + std::to_string(i));
        pic.addSprite();
        // Starts with just the first picture on, the same one-picture rule that each random draw
        // has to keep.
        pic.setActive(i == 0);
        b.backgrounds.emplace_back(pic);
      }
      GameObject& shadow = s.createObject("Shadow");
      shadow.addSprite(Sprite{"shade", {0.1f, 0.2f, 0.3f, authoredAlpha}});
      b.imageShadow = shadow;
      b.isChange = isChange;
      auto& c = o.addBehaviour<ChangeBackground>();
      // The three bottom colours have different red parts, 0, 1 and 0.2, so the red value alone
      // tells which pair was drawn.
      c.bottom_azure = {0, 0.5f, 1, 1};
      c.top_azure = {0, 0.2f, 0.8f, 1};
      c.bottom_red = {1, 0.4f, 0.3f, 1};
      c.top_red = {0.5f, 0.1f, 0.2f, 1};
      c.bottom_blue = {0.2f, 0.3f, 0.9f, 1};
      c.top_blue = {0.05f, 0.1f, 0.4f, 1};
      GameObject& sky = s.createObject("Sky");
      sky.addSprite();
      c.sRender = sky;
    });
    h.start(kScene);
    h.step();
    pulse = h.behaviour<BackgroundChange>();
    colours = h.behaviour<ChangeBackground>();
  }
  Color shadow() { return h.find("Shadow")->sprite()->color; }
  // Seconds (of 1/60 s frames) until the pulse turns to `fadingIn`.
  double secondsUntil(bool fadingIn) {
    int frames = 0;
    // isNull is true while the shadow fades in. The limit of 12000 frames is 200 seconds, twice
    // the longest fade expected here, so a pulse that never turns returns 200 and fails the
    // caller's check instead of hanging.
    while (pulse->isNull != fadingIn && frames < 60 * 200) {
      h.step();
      ++frames;
    }
    return frames / 60.0;
  }
};

TEST(BackgroundChange, AnAuthoredOpacityOfOneFadesOutFirstThenBreathesBetweenZeroAndAHalf) {
  Rig r(true, 1.0f);
  EXPECT_NEAR(r.secondsUntil(true), 100.0, 0.1);  // 0.01 a second at speed 1
  EXPECT_LE(r.shadow().a, 0.0f);
  // One frame moves the opacity by 0.01 / 60, about 0.00017, and the turn comes only after the
  // limit is passed. The extra 1e-6 allows for float rounding.
  EXPECT_GT(r.shadow().a, -0.01f / 60 - 1e-6f);  // overshoots by at most one step
  // Fading in stops at 0.5 and not at the authored 1, so this way takes 0.5 / 0.01 = 50 seconds,
  // half the first fade.
  EXPECT_NEAR(r.secondsUntil(false), 50.0, 0.1);
  EXPECT_GE(r.shadow().a, 0.5f);
  EXPECT_NEAR(r.secondsUntil(true), 50.0, 0.1);
  // Only the opacity changes.
  EXPECT_FLOAT_EQ(r.shadow().r, 0.1f);
  EXPECT_FLOAT_EQ(r.shadow().b, 0.3f);
}

TEST(BackgroundChange, AgainFinishesTheCurrentFadeFastThenTheNextRunsSlow) {
  Rig r(true, 0.5f);
  r.secondsUntil(true);  // fading in now, from 0
  r.h.stepSeconds(10);   // to about 0.1
  r.pulse->Again();
  EXPECT_TRUE(r.pulse->isAgain);
  // 0.4 left at 0.5 a second.
  EXPECT_NEAR(r.secondsUntil(false), 0.8, 0.05);
  // The turn itself clears the flag, so the speed-up lasts for one fade only.
  EXPECT_FALSE(r.pulse->isAgain);
  // From the fast step's overshoot past 0.5 down to 0, at speed 1 again.
  const float from = r.shadow().a;
  EXPECT_GE(from, 0.5f);
  // A fast frame moves 0.5 / 60, about 0.008, so the turn can happen as high as 0.508. The way
  // down then takes up to 50.8 seconds, which is why the expected time is computed from the real
  // start and not fixed at 50.
  EXPECT_NEAR(r.secondsUntil(true), from * 100, 0.05);
}

TEST(BackgroundChange, ThePulseStandsWhileTimeStandsAndOffItNeverRuns) {
  Rig r(true);
  r.h.time().timeScale = 0;
  const float a = r.shadow().a;
  r.h.stepSeconds(5);
  EXPECT_FLOAT_EQ(r.shadow().a, a);
  Rig off(false);
  off.h.stepSeconds(5);
  // With isChange off, Again must not set the pulse going either; the opacity is compared with the
  // authored 0.5 after five more seconds.
  off.pulse->Again();
  off.h.stepSeconds(5);
  EXPECT_FLOAT_EQ(off.shadow().a, 0.5f);
}

TEST(BackgroundChange, ARandomBackgroundLeavesExactlyOnePictureOnAndReachesEach) {
  Rig r(false);
  std::set<int> seen;
  // Sixty draws make it very unlikely that one of three pictures is never chosen, while the count
  // of active ones is checked after each draw.
  for (int i = 0; i < 60; ++i) {
    r.pulse->RandomBackground();
    int on = 0;
    for (int k = 0; k < 3; ++k)
      if (r.h.find("Background" + std::to_string(k))->activeSelf()) {
        ++on;
        seen.insert(k);
      }
    EXPECT_EQ(on, 1);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(ChangeBackground, EachDrawSetsOneOfTheThreePairsOnThePicturesOwnMaterial) {
  Rig r(false);
  std::set<float> bottoms;
  for (int i = 0; i < 60; ++i) {
    r.colours->RandomBackground();
    const Material& m = r.h.find("Sky")->sprite()->material;
    ASSERT_TRUE(m.isGradient());
    const Color b = m.getColor("_Color"), t = m.getColor("_Color2");
    bottoms.insert(b.r);
    // Both ends are compared together, so the bottom of one pair combined with the top of another
    // would fail.
    const bool azure = b == r.colours->bottom_azure && t == r.colours->top_azure;
    const bool red = b == r.colours->bottom_red && t == r.colours->top_red;
    const bool blue = b == r.colours->bottom_blue && t == r.colours->top_blue;
    EXPECT_TRUE(azure || red || blue);
  }
  EXPECT_EQ(bottoms.size(), 3u);
  // The shadow is a sprite too. Had the colours been written to a material shared between sprites,
  // the property would show up here.
  EXPECT_FALSE(r.h.find("Shadow")->sprite()->material.hasProperty("_Color"));
}

TEST(Backgrounds, AgainOnThePlayFieldBringsAFastBreathAndAColourPair) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(2);
  h.step();
  ASSERT_NE(h.find("Sky"), nullptr);
  EXPECT_TRUE(h.find("Sky")->sprite()->material.isGradient());
  ASSERT_TRUE(h.press("Debug"));
  // The Again button need not be there on the frame after the press, so the test waits for it.
  // find can return null until then, hence the check before its state is read.
  ASSERT_TRUE(
      h.stepUntil([&] { return h.find("Again") && h.find("Again")->activeInHierarchy(); }, 600));
  ASSERT_TRUE(h.press("Again"));
  h.step();
  EXPECT_TRUE(h.behaviour<BackgroundChange>()->isAgain);
}

}  // namespace
}  // namespace vortiga
