// What the window draws, read back from the software renderer's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "support/harness.h"

namespace vortiga {
namespace {

constexpr int kTestScene = 40;

bool reddish(std::uint32_t rgba) {
  const int r = rgba >> 24, g = (rgba >> 16) & 0xff, b = (rgba >> 8) & 0xff;
  return r > 200 && g < 60 && b < 60;
}
bool bluish(std::uint32_t rgba) {
  const int r = rgba >> 24, g = (rgba >> 16) & 0xff, b = (rgba >> 8) & 0xff;
  return b > 200 && r < 60 && g < 60;
}

// A harness whose scene is built by the test, drawn into an offscreen picture.
struct Picture : ::testing::Test {
  test::Harness h;
  OffscreenView view;
  std::function<void(Scene&)> build;

  void start() {
    h.registry.add(kTestScene, "Picture", [this](Scene& s) { build(s); });
    h.engine->onSceneLoaded = [this](Scene&) { view.sceneLoaded(); };
    h.start(kTestScene);
  }
  void frame() {
    h.step();
    view.observe(*h.engine);
    view.draw(*h.engine);
  }
  GameObject& block(Scene& s, const std::string& name, Vec3 at, Color c, int order = 0) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(at);
    // An art name with no picture draws a plain rectangle of the colour.
    o.addSprite(Sprite{"plain", c, {1, 1}, order});
    return o;
  }
  GameObject& label(Scene& s, const std::string& name, UiRect r, TextLabel l) {
    GameObject& o = s.createObject(name);
    o.setUiRect(r);
    o.addLabel(std::move(l));
    return o;
  }
  GameObject& panel(Scene& s, const std::string& name, UiRect r, Color c) {
    GameObject& o = s.createObject(name);
    o.setUiRect(r);
    UiImage i;
    i.art = "plain";
    i.color = c;
    o.addImage(i);
    return o;
  }

  // The steady bottom of the list: a sky, and a see-through shade over it.
  GameObject* sky = nullptr;
  GameObject* shade = nullptr;
  void skyAndShade(Scene& s) {
    sky = &s.createObject("Sky");
    sky->addSprite(Sprite{"sky", {1, 1, 1, 1}, {20, 12}, -5});
    shade = &s.createObject("Shade");
    shade->addSprite(Sprite{"shade", {1, 1, 1, 0.5f}, {20, 5}, -4});
  }
  // The two moved together by `by` (the world trembling).
  void tremble(float by) {
    sky->transform().setPosition({by, -by, 0});
    shade->transform().setPosition({by, -by - 3, 0});
  }
  // The scene drawn twice at once: by the painter's own blitting and by SDL.
  void startBoth(OffscreenView& ours, OffscreenView& sdls) {
    h.registry.add(kTestScene, "Picture", [this](Scene& s) { build(s); });
    h.engine->onSceneLoaded = [&](Scene&) {
      ours.sceneLoaded();
      sdls.sceneLoaded();
    };
    h.start(kTestScene);
  }
  void frameBoth(OffscreenView& ours, OffscreenView& sdls) {
    h.step();
    for (OffscreenView* v : {&ours, &sdls}) {
      v->observe(*h.engine);
      v->draw(*h.engine);
    }
  }
  // A sky over the whole screen (and the bars of a window of another shape).
  void skyBackdrop(Scene& s) {
    GameObject& back =
        panel(s, "Back", UiRect{{0.5f, 0.5f}, {0, 0}, {1280, 720}, -10}, {0.35f, 0.55f, 0.9f, 1});
    back.image()->art = "sky";
  }
  // The largest difference of a colour channel between two pictures, and the
  // mean one, over every `step`th pixel across and down.
  struct Difference {
    int most = 0;
    double mean = 0;
  };
  static Difference channels(const OffscreenView& a, const OffscreenView& b, int w, int ht,
                             int step = 1) {
    Difference d;
    long long sum = 0, n = 0;
    for (int y = 0; y < ht; y += step)
      for (int x = 0; x < w; x += step)
        for (int shift = 8; shift < 32; shift += 8) {
          const int c = std::abs(static_cast<int>((a.pixel(x, y) >> shift) & 0xff) -
                                 static_cast<int>((b.pixel(x, y) >> shift) & 0xff));
          d.most = std::max(d.most, c);
          sum += c;
          ++n;
        }
    d.mean = static_cast<double>(sum) / static_cast<double>(n);
    return d;
  }
  static int differing(const OffscreenView& a, const OffscreenView& b, int w, int ht) {
    int differ = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
  }
};

TEST_F(Picture, WorldSpritesSitWhereTheCameraPutsThemWithYUp) {
  build = [this](Scene& s) { block(s, "Red", {-4, 3, 0}, {1, 0, 0, 1}); };
  ASSERT_TRUE(view.ok());
  start();
  frame();
  // Five units of half height over 360 pixels: 72 pixels a unit, the origin in the middle.
  const int x = 640 - 4 * 72, y = 360 - 3 * 72;  // from the top
  EXPECT_TRUE(reddish(view.pixel(x, y)));
  EXPECT_TRUE(reddish(view.pixel(x + 30, y - 30)));
  EXPECT_FALSE(reddish(view.pixel(x + 40, y)));   // one unit wide
  EXPECT_FALSE(reddish(view.pixel(x, 720 - y)));  // not mirrored downwards
}

TEST_F(Picture, TheBackdropIsUnderTheWorldAndTheRestOfTheUiOverIt) {
  build = [this](Scene& s) {
    panel(s, "Sky", UiRect{{0.5f, 0.5f}, {0, 0}, {1280, 720}, -10}, {0, 0, 1, 1});
    block(s, "Red", {0, 0, 0}, {1, 0, 0, 1});
    // Made first but ordered higher: the top panel is the one on top.
    panel(s, "Top", UiRect{{0.5f, 0.5f}, {150, 0}, {200, 200}, 5}, {0, 0, 1, 1});
    panel(s, "Under", UiRect{{0.5f, 0.5f}, {150, 0}, {200, 200}, 1}, {1, 0, 0, 1});
  };
  start();
  frame();
  EXPECT_TRUE(reddish(view.pixel(640, 360)));  // the sprite over the backdrop
  EXPECT_TRUE(bluish(view.pixel(100, 100)));   // the backdrop elsewhere
  EXPECT_TRUE(bluish(view.pixel(790, 360)));   // order 5 over order 1
}

TEST_F(Picture, AFilledImageShowsItsFillFromTheLeftAndInactiveObjectsNothing) {
  GameObject* bar = nullptr;
  GameObject* hidden = nullptr;
  build = [&](Scene& s) {
    bar = &panel(s, "Bar", UiRect{{0.5f, 0.5f}, {0, 0}, {400, 40}, 0}, {1, 0, 0, 1});
    bar->image()->filled = true;
    bar->image()->setFillAmount(0.25f);
    hidden = &block(s, "Hidden", {0, -3, 0}, {1, 0, 0, 1});
    hidden->setActive(false);
  };
  start();
  frame();
  const int left = 640 - 200;
  EXPECT_TRUE(reddish(view.pixel(left + 40, 360)));
  EXPECT_FALSE(reddish(view.pixel(left + 140, 360)));
  EXPECT_FALSE(reddish(view.pixel(640, 360 + 3 * 72)));
  bar->image()->setFillAmount(1);
  frame();
  EXPECT_TRUE(reddish(view.pixel(left + 380, 360)));
}

TEST_F(Picture, PicturesAndTextAreMadeOnceAndAgainOnlyWhenTheyChange) {
  GameObject* caption = nullptr;
  GameObject* score = nullptr;
  GameObject* drop = nullptr;
  build = [&](Scene& s) {
    caption = &label(s, "Caption", UiRect{{0.5f, 0.9f}, {0, 0}, {400, 60}, 0},
                     TextLabel{"Paused", {1, 1, 1, 1}, 40, TextAlign::Center, 0});
    score = &label(s, "Score", UiRect{{0.5f, 0.7f}, {0, 0}, {400, 60}, 0},
                   TextLabel{"0", {1, 1, 1, 1}, 40, TextAlign::Right, 0});
    drop = &s.createObject("Drop");
    drop->addSprite(Sprite{"rain_drop", {1, 1, 1, 1}, {0.5f, 0.8f}, 0});
  };
  start();
  frame();
  const auto rasters = view.artRasters(), texts = view.textRenders();
  EXPECT_GE(rasters, 1u);
  EXPECT_EQ(texts, 2u);  // the caption, and the glyph 0
  for (int i = 0; i < 30; ++i) {
    // The drop moves; the labels keep their text.
    drop->transform().setPosition({3.0f - 0.2f * static_cast<float>(i), 0.5f, 0});
    caption->label()->setText("Paused");
    frame();
  }
  EXPECT_EQ(view.artRasters(), rasters);
  EXPECT_EQ(view.textRenders(), texts);
  caption->label()->setText("Resume");
  frame();
  frame();
  EXPECT_EQ(view.textRenders(), texts + 1);
  caption->label()->color = {1, 0.8f, 0.2f, 1};
  frame();
  EXPECT_EQ(view.textRenders(), texts + 2);
  // A number is set from glyphs: only a digit not seen before is rendered.
  score->label()->setText("10");
  frame();
  EXPECT_EQ(view.textRenders(), texts + 3);
  score->label()->setText("0110");
  frame();
  EXPECT_EQ(view.textRenders(), texts + 3);
}

// A scene loaded again (a new run) takes the last one's texts as they were:
// none is set again, a label first shown a while later among them, and the
// picture is the same; a text that changed is set.
TEST_F(Picture, ASceneLoadedAgainSetsNoTextTheLastOneHadSet) {
  GameObject* caption = nullptr;
  GameObject* later = nullptr;
  build = [&](Scene& s) {
    caption = &label(s, "Caption", UiRect{{0.5f, 0.9f}, {0, 0}, {400, 60}, 0},
                     TextLabel{"Paused", {1, 1, 1, 1}, 40, TextAlign::Center, 0});
    later = &label(s, "Later", UiRect{{0.5f, 0.5f}, {0, 0}, {300, 50}, 0},
                   TextLabel{"Again", {1, 0.9f, 0.3f, 1}, 32, TextAlign::Left, 0});
    later->setActive(false);
  };
  start();
  frame();
  later->setActive(true);
  frame();
  const auto texts = view.textRenders();
  EXPECT_EQ(texts, 2u);
  std::vector<std::uint32_t> before;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3) before.push_back(view.pixel(x, y));
  h.engine->loadScene(kTestScene);
  for (int i = 0; i < 20; ++i) frame();
  later->setActive(true);
  frame();
  EXPECT_EQ(view.textRenders(), texts);
  std::size_t differ = 0, at = 0;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3) differ += view.pixel(x, y) != before[at++];
  EXPECT_EQ(differ, 0u);
  caption->label()->setText("Resume");
  frame();
  EXPECT_EQ(view.textRenders(), texts + 1);
}

// Painting only what changed leaves the same picture as painting everything.
TEST_F(Picture, PaintingOnlyTheChangesGivesTheWholePicture) {
  GameObject* drop = nullptr;
  GameObject* bolt = nullptr;
  GameObject* score = nullptr;
  GameObject* gone = nullptr;
  build = [&](Scene& s) {
    GameObject& sky = s.createObject("Sky");
    sky.setUiRect(UiRect{{0.5f, 0.5f}, {0, 0}, {1280, 720}, -10});
    sky.addImage().art = "sky";
    drop = &s.createObject("Drop");
    drop->addSprite(Sprite{"rain_drop", {1, 1, 1, 1}, {0.6f, 0.9f}, 2});
    bolt = &s.createObject("Bolt");
    bolt->addSprite(Sprite{"lightning", {1, 1, 1, 1}, {0.6f, 1.0f}, 1});
    gone = &block(s, "Gone", {2, -2, 0}, {0, 0, 1, 1}, 3);
    score = &s.createObject("Score");
    score->setUiRect(UiRect{{0.8f, 0.9f}, {0, 0}, {300, 50}, 0});
    score->addLabel(TextLabel{"0", {1, 1, 1, 1}, 32, TextAlign::Right, 0});
  };
  start();
  for (int i = 0; i < 60; ++i) {
    drop->transform().setPosition({4.0f - 0.15f * static_cast<float>(i), 1.0f, 0});
    // Overlapping the drop as it passes, turned a little more every frame (past
    // the number of turns the painter bakes, so it turns some at paint time).
    bolt->transform().setPosition({0.5f, 1.2f, 0});
    bolt->transform().setRotation(Quat::fromAngleZ(0.02f * static_cast<float>(i)));
    score->label()->setText(std::to_string(i * 7));
    if (i == 20) gone->setActive(false);
    frame();
  }
  const long long painted = view.paintedPixels();
  std::vector<std::uint32_t> parts;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) parts.push_back(view.pixel(x, y));
  view.paintAllNext();
  view.draw(*h.engine);
  int differ = 0;
  std::size_t k = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) differ += parts[k++] != view.pixel(x, y);
  EXPECT_EQ(differ, 0);
  EXPECT_LT(painted, 1280 * 720 / 4);  // and it painted a small part
}

// The painter's own blitting gives, pixel for pixel, what SDL's renderer draws:
// moving and see-through sprites over a sky and a shade that now and then
// tremble together, a mirrored sprite, one turned a little more each frame, a
// filled bar and changing text, letterboxed.
TEST_F(Picture, ThePaintersOwnBlittingDrawsWhatSdlDraws) {
  std::vector<GameObject*> drops;
  GameObject* bolt = nullptr;
  GameObject* score = nullptr;
  GameObject* bar = nullptr;
  build = [&](Scene& s) {
    skyAndShade(s);
    const char* arts[] = {"rain_drop", "snow_flake", "toxic_drop", "friend_cloud"};
    for (int i = 0; i < 12; ++i) {
      GameObject& d = s.createObject("Drop" + std::to_string(i));
      d.addSprite(Sprite{arts[i % 4], {1, 1, 1, i % 3 ? 1.0f : 0.5f}, {0.7f, 0.9f}, i % 5});
      d.sprite()->flipX = i % 2 == 1;
      drops.push_back(&d);
    }
    bolt = &s.createObject("Bolt");
    bolt->addSprite(Sprite{"lightning", {1, 1, 1, 1}, {0.6f, 1.0f}, 3});
    block(s, "Glass", {-2, -1, 0}, {0.2f, 0.9f, 0.4f, 0.4f}, 4);
    bar = &panel(s, "Bar", UiRect{{0.5f, 0.1f}, {0, 0}, {400, 30}, 0}, {1, 0.5f, 0.2f, 0.8f});
    bar->image()->filled = true;
    score = &s.createObject("Score");
    score->setUiRect(UiRect{{0.8f, 0.9f}, {0, 0}, {300, 50}, 0});
    score->addLabel(TextLabel{"0", {1, 1, 1, 1}, 32, TextAlign::Right, 0});
  };
  OffscreenView ours(1000, 700), sdls(1000, 700);
  ASSERT_TRUE(ours.ok() && sdls.ok());
  ASSERT_TRUE(ours.blits());  // the painter found its blend the same as the renderer's
  sdls.drawWithSdl();
  ASSERT_FALSE(sdls.blits());
  startBoth(ours, sdls);
  int compared = 0;
  for (int i = 0; i < 50; ++i) {
    for (std::size_t k = 0; k < drops.size(); ++k) {
      const float t = static_cast<float>(i) * 0.11f + static_cast<float>(k);
      drops[k]->transform().setPosition({6.0f * std::sin(t * 0.7f), 3.5f * std::cos(t), 0});
    }
    bolt->transform().setRotation(Quat::fromAngleZ(0.03f * static_cast<float>(i)));
    // Still for a few frames, then trembling a few pixels, the two as one.
    tremble(i % 12 < 5 ? 0.0f : 0.05f * static_cast<float>(i % 3 - 1));
    bar->image()->setFillAmount(static_cast<float>(i % 10) / 10.0f);
    score->label()->setText(std::to_string(i * 13));
    frameBoth(ours, sdls);
    if (i % 7 != 6) continue;
    EXPECT_EQ(differing(ours, sdls, 1000, 700), 0) << "frame " << i;
    ++compared;
  }
  EXPECT_EQ(compared, 7);
}

// A field full of drifting hazards changes most of the screen every frame, so
// the painter paints its bands on its workers too (where the machine has more
// than one core): still, pixel for pixel, what SDL's renderer draws, over a
// sky and a shade that tremble now and then, some hazards mirrored, some
// faded, some leaving and coming back.
TEST_F(Picture, AFullFieldPaintedInBandsDrawsWhatSdlDraws) {
  std::vector<GameObject*> hazards;
  build = [&](Scene& s) {
    skyAndShade(s);
    const char* arts[] = {"rain_drop", "snow_flake", "toxic_drop", "lightning"};
    for (int i = 0; i < 400; ++i) {
      GameObject& d = s.createObject("Hazard" + std::to_string(i));
      d.addSprite(Sprite{arts[i % 4], {1, 1, 1, i % 7 ? 1.0f : 0.6f}, {0.5f, 0.7f}, i % 3});
      d.sprite()->flipX = i % 5 == 1;
      hazards.push_back(&d);
    }
  };
  OffscreenView ours(1280, 720), sdls(1280, 720);
  ASSERT_TRUE(ours.ok() && sdls.ok());
  ASSERT_TRUE(ours.blits());
  sdls.drawWithSdl();
  startBoth(ours, sdls);
  long long leastPainted = 1280 * 720;
  for (int i = 0; i < 12; ++i) {
    for (std::size_t k = 0; k < hazards.size(); ++k) {
      // Drifting left at one speed, wrapping round, in rows down the screen.
      const float x = std::fmod(9.5f + static_cast<float>(k % 40) * 0.5f - 0.13f * i, 19.0f) - 9.5f;
      hazards[k]->transform().setPosition({x, -4.5f + static_cast<float>(k / 40) * 0.9f, 0});
      hazards[k]->setActive((k + static_cast<std::size_t>(i)) % 11 != 0);
    }
    tremble(i % 6 < 3 ? 0.0f : 0.05f * static_cast<float>(i % 3 - 1));
    frameBoth(ours, sdls);
    if (i > 0) leastPainted = std::min(leastPainted, ours.paintedPixels());
    EXPECT_EQ(differing(ours, sdls, 1280, 720), 0) << "frame " << i;
  }
  // Most of the screen changed every frame: not the few tiles painted alone.
  EXPECT_GT(leastPainted, 1280 * 720 / 3);
}

// Where SDL draws textures, large art may come small at first (a page's
// first picture): drawn at its whole size from the start, over the bars too,
// and after some pictures made whole in bands, as if it had been made at once.
TEST_F(Picture, LargeArtComesSmallAtFirstThenWholeAsIfMadeAtOnce) {
  build = [&](Scene& s) {
    skyBackdrop(s);
    GameObject& logo = panel(s, "Panel", UiRect{{0.5f, 0.5f}, {0, 0}, {900, 500}, 0}, {1, 1, 1, 1});
    logo.image()->art = "panel";
  };
  // Letterboxed above and below: the bars show the sky stretched.
  OffscreenView quick(1000, 700), whole(1000, 700);
  ASSERT_TRUE(quick.ok() && whole.ok());
  quick.drawWithSdl();
  whole.drawWithSdl();
  quick.makeArtQuick();
  startBoth(quick, whole);
  frameBoth(quick, whole);
  Difference d = channels(quick, whole, 1000, 700, 2);
  EXPECT_GT(d.most, 0);    // the first picture is the small one,
  EXPECT_LT(d.mean, 2.0);  // scaled up where the whole one is
  for (int i = 0; i < 60; ++i) frameBoth(quick, whole);
  d = channels(quick, whole, 1000, 700, 2);
  EXPECT_LE(d.most, 2);
  EXPECT_LT(d.mean, 0.05);
}

// Where large art comes small at first, one large picture a frame is baked in
// a new colour: two large gradients changed at once show in their new colours
// a frame apart, the other in its old one meanwhile, then as if made at once.
TEST_F(Picture, TwoLargePicturesInNewColoursAreBakedAFrameApart) {
  GameObject* skies[2] = {nullptr, nullptr};
  auto colour = [&](GameObject& o, float k) {
    o.sprite()->material.setColor("_Color", {0.2f + k, 0.4f, 0.8f - k, 1});
    o.sprite()->material.setColor("_Color2", {0.9f - k, 0.7f, 0.3f + k, 1});
  };
  build = [&](Scene& s) {
    for (int i = 0; i < 2; ++i) {
      skies[i] = &s.createObject("Sky" + std::to_string(i));
      skies[i]->addSprite(Sprite{i ? "shade" : "sky", {1, 1, 1, 1}, {20, 12}, i});
      colour(*skies[i], 0);
    }
  };
  OffscreenView quick(1000, 700), whole(1000, 700);
  ASSERT_TRUE(quick.ok() && whole.ok());
  quick.drawWithSdl();
  whole.drawWithSdl();
  quick.makeArtQuick();
  startBoth(quick, whole);
  for (int i = 0; i < 80; ++i) frameBoth(quick, whole);
  ASSERT_LE(channels(quick, whole, 1000, 700, 2).most, 2);
  for (GameObject* o : skies) colour(*o, 0.1f);
  frameBoth(quick, whole);
  EXPECT_GT(channels(quick, whole, 1000, 700, 2).most, 2);  // one of them is a frame late
  frameBoth(quick, whole);
  EXPECT_LE(channels(quick, whole, 1000, 700, 2).most, 2);
}

// Where SDL scales pictures, a plain rectangle (art with no picture) is a few
// pixels drawn scaled up: the same rectangles, to the pixel, as made whole,
// from a dim over the whole screen to small blocks of many colours, one turned.
TEST_F(Picture, PlainRectanglesFromAFewPixelsAreTheRectanglesMadeWhole) {
  build = [&](Scene& s) {
    for (int i = 0; i < 6; ++i)
      block(s, "Block" + std::to_string(i), {-5.0f + 2.0f * i, 0.7f * i - 2, 0},
            {0.2f + 0.15f * i, 1 - 0.12f * i, 0.4f, i % 2 ? 1.0f : 0.6f}, i);
    // Turned, it is made from the whole rectangle.
    block(s, "Turned", {1, 2.5f, 0}, {0.9f, 0.3f, 0.3f, 1}, 7)
        .transform()
        .setRotation(Quat::fromAngleZ(0.5f));
    panel(s, "Dim", UiRect{{0.5f, 0.5f}, {0, 0}, {1280, 720}, 5}, {0.05f, 0.05f, 0.1f, 0.55f});
    panel(s, "Bar", UiRect{{0.3f, 0.8f}, {0, 0}, {301, 13}, 6}, {1, 0.6f, 0.1f, 1});
  };
  OffscreenView quick(1000, 700), whole(1000, 700);
  ASSERT_TRUE(quick.ok() && whole.ok());
  quick.drawWithSdl();
  whole.drawWithSdl();
  quick.makeArtQuick();
  startBoth(quick, whole);
  frameBoth(quick, whole);
  EXPECT_EQ(differing(quick, whole, 1000, 700), 0);
}

// On a GPU a plain colour is laid on at paint time, not baked: the same
// picture within a few levels, for sprites of many colours and alphas, a
// mirrored one, a see-through shade whose alpha changes each frame, a
// turned sprite, a filled bar and the letterboxed bars.
TEST_F(Picture, ColoursLaidOnWhenDrawnGiveTheBakedPicture) {
  GameObject* bar = nullptr;
  GameObject* bolt = nullptr;
  build = [&](Scene& s) {
    skyBackdrop(s);
    skyAndShade(s);
    const char* arts[] = {"rain_drop", "snow_flake", "toxic_drop", "friend_cloud"};
    for (int i = 0; i < 8; ++i) {
      GameObject& d = s.createObject("Drop" + std::to_string(i));
      d.addSprite(Sprite{arts[i % 4],
                         {0.3f + 0.1f * i, 1 - 0.1f * i, 0.5f, i % 3 ? 1.0f : 0.4f},
                         {0.9f, 1.1f},
                         i % 3});
      d.transform().setPosition({-6.0f + 1.6f * i, 1.5f * std::sin(i * 1.0f), 0});
      d.sprite()->flipX = i % 2 == 1;
    }
    bolt = &s.createObject("Bolt");
    bolt->addSprite(Sprite{"lightning", {1, 0.9f, 0.3f, 0.8f}, {0.6f, 1.0f}, 3});
    bar = &panel(s, "Bar", UiRect{{0.5f, 0.1f}, {0, 0}, {400, 30}, 0}, {1, 0.5f, 0.2f, 0.8f});
    bar->image()->filled = true;
  };
  OffscreenView laid(1000, 700), baked(1000, 700);
  ASSERT_TRUE(laid.ok() && baked.ok());
  laid.drawWithSdl();
  baked.drawWithSdl();
  laid.tintWhenDrawn();
  startBoth(laid, baked);
  for (int i = 0; i < 6; ++i) {
    shade->sprite()->color.a = 0.2f + 0.1f * static_cast<float>(i);
    bolt->transform().setRotation(Quat::fromAngleZ(0.2f * static_cast<float>(i)));
    bar->image()->setFillAmount(0.15f * static_cast<float>(i + 1));
    frameBoth(laid, baked);
    // SDL's own modulation rounds the colour and the alpha down, the baker to
    // the nearest: a level or two each, compounded where they blend.
    EXPECT_LE(channels(laid, baked, 1000, 700).most, 4) << "frame " << i;
  }
}

TEST_F(Picture, ADyingCloudFadesAway) {
  GameObject* cloud = nullptr;
  build = [&](Scene& s) {
    cloud = &block(s, "Cloud", {0, 0, 0}, {1, 0, 0, 1});
    cloud->addAnimator();
  };
  start();
  frame();
  ASSERT_TRUE(reddish(view.pixel(640, 360)));
  cloud->animator()->setBool("isDie", true);
  for (int i = 0; i < 90; ++i) frame();
  EXPECT_FALSE(reddish(view.pixel(640, 360)));
  cloud->animator()->setBool("isDie", false);
  frame();
  EXPECT_TRUE(reddish(view.pixel(640, 360)));
}

// Players who cannot tell the colours apart still tell the hazards apart: their
// outlines differ, drawn all in one colour.
TEST_F(Picture, HazardsDifferInShapeNotOnlyInColour) {
  const std::vector<std::string> arts{"rain_drop", "snow_flake", "toxic_drop", "lightning",
                                      "friend_cloud"};
  build = [&](Scene& s) {
    for (std::size_t i = 0; i < arts.size(); ++i) {
      GameObject& o = s.createObject(arts[i]);
      o.transform().setPosition({-6.0f + 3.0f * static_cast<float>(i), 0, 0});
      // Black on white: only the shape is left.
      o.addSprite(Sprite{arts[i], {0, 0, 0, 1}, {1.6f, 1.6f}, 1});
    }
    GameObject& white = s.createObject("White");
    white.setUiRect(UiRect{{0.5f, 0.5f}, {0, 0}, {1280, 720}, -1});
    white.addImage().art = "plain";
  };
  start();
  frame();
  const int half = static_cast<int>(0.8f * 72);
  std::vector<std::vector<bool>> masks;
  for (std::size_t i = 0; i < arts.size(); ++i) {
    const int cx = 640 + static_cast<int>((-6.0f + 3.0f * static_cast<float>(i)) * 72);
    std::vector<bool> m;
    int covered = 0;
    for (int y = 360 - half; y < 360 + half; ++y)
      for (int x = cx - half; x < cx + half; ++x) {
        const bool ink = (view.pixel(x, y) >> 24) < 128;
        covered += ink;
        m.push_back(ink);
      }
    EXPECT_GT(covered, 200) << arts[i] << " is drawn";
    masks.push_back(std::move(m));
  }
  for (std::size_t a = 0; a < masks.size(); ++a)
    for (std::size_t b = a + 1; b < masks.size(); ++b) {
      std::size_t both = 0, either = 0;
      for (std::size_t k = 0; k < masks[a].size(); ++k) {
        both += masks[a][k] && masks[b][k];
        either += masks[a][k] || masks[b][k];
      }
      EXPECT_LT(static_cast<double>(both) / static_cast<double>(either), 0.7)
          << arts[a] << " vs " << arts[b];
    }
}

}  // namespace
}  // namespace vortiga
