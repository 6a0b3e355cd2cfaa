// Pointers, keys and the back key of the window, on the game's engine.
#include <gtest/gtest.h>

#include "platform/sdl/pointer_input.h"
#include "platform/sdl/ui_layout.h"
#include "platform/services/preferences.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Feeds raw pointer, key and sensor input to the window code and checks what the engine makes of
// it. In the pointer tests, events go into PointerInput first, then frame() takes a snapshot and
// runs the engine once, so touch phases are read after a frame. The back key and focus loss act on
// the engine itself, and their effect on the run's time scale is also read a frame later. Pointer
// numbers and tilt are tested apart from that fixture, by calling their helpers directly.
constexpr int kTestScene = 41;

struct Pointers : ::testing::Test {
  test::Harness h;
  std::unique_ptr<PointerInput> pointer;
  // Must run before frame() or any event, since pointer is null until then. The hook passes later
  // scene loads on, such as the change from 1 to 2 in the click test.
  void start(int scene) {
    h.start(scene);
    pointer = std::make_unique<PointerInput>(*h.engine);
    h.engine->onSceneLoaded = [this](Scene&) { pointer->sceneLoaded(); };
  }
  // The snapshot comes first so that this engine frame sees the events sent since the last one;
  // the other way round, a Began would show a frame late.
  void frame() {
    pointer->snapshot();
    h.engine->frame(1.0f / 60.0f);
  }
  // EXPECT does not stop the test, so a missing object yields a zero point instead of a null
  // dereference. An object that is found must have a UI rect.
  Vec2 centreOf(const std::string& name) {
    GameObject* o = h.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? uiScreenRect(*o->uiRect(), h.engine->screen()).centre() : Vec2{};
  }
};

TEST_F(Pointers, AClickPressesTheButtonItWentDownAndCameUpOn) {
  h.prefs->setInt("is_first_run", 0);
  start(1);
  frame();
  const Vec2 play = centreOf("Play");
  // Down on Play, dragged off it and let go: no click.
  pointer->down(0, play);
  frame();
  pointer->move(0, {play.x, play.y - 300});
  frame();
  pointer->up(0, {play.x, play.y - 300});
  frame();
  // The same two-frame wait as after the real click below, so a wrongly counted click would have
  // had time to open scene 2.
  frame();
  EXPECT_EQ(h.scene().buildIndex(), 1);
  // Down and up on Play: the play field opens.
  pointer->down(3, play);
  frame();
  // Coming up 20 to the side is still on the button, so the click counts.
  pointer->up(3, {play.x + 20, play.y});
  frame();
  frame();
  EXPECT_EQ(h.scene().buildIndex(), 2);
}

TEST_F(Pointers, EveryPointerIsATouchOfTheGameTooWithItsPhases) {
  h.prefs->setInt("is_first_run", 0);
  start(1);
  frame();
  const Vec2 play = centreOf("Play");
  pointer->down(0, play);
  pointer->down(1, {100, 100});
  frame();
  const Input& in = h.engine->input();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(0).position, play);
  pointer->move(1, {100, 400});
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Moved);
  // Losing focus lifts every pointer and clicks nothing.
  pointer->cancelAll();
  frame();
  // Cancelled touches stay listed for one frame so that the game can see them end.
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  frame();
  frame();
  EXPECT_EQ(in.touchCount(), 0);
  // Pointer 0 was down on Play, so a cancel that clicked would have opened scene 2.
  EXPECT_EQ(h.scene().buildIndex(), 1);
}

TEST_F(Pointers, ASliderFollowsThePointerThatHoldsItAndAPanelShieldsWhatIsUnder) {
  // Outside the slider's 0 to 2 range, so a callback that never ran can't pass for a value.
  float heard = -1;
  int underPresses = 0;
  h.registry.add(kTestScene, "Controls", [&](Scene& s) {
    GameObject& under = s.createObject("Under");
    under.setUiRect(UiRect{{0.5f, 0.2f}, {0, 0}, {200, 80}, 0});
    under.addButton().bind([&] { ++underPresses; });
    GameObject& cover = s.createObject("Panel");
    // Same anchor as the button, but larger and at order 3 over 0. It has an image and no button
    // of its own.
    cover.setUiRect(UiRect{{0.5f, 0.2f}, {0, 0}, {400, 200}, 3});
    cover.addImage().art = "plain";
    GameObject& volume = s.createObject("Volume");
    volume.setUiRect(UiRect{{0.5f, 0.6f}, {0, 0}, {400, 30}, 4});
    Slider& sl = volume.addSlider();
    sl.minValue = 0;
    sl.maxValue = 2;
    sl.onValueChanged.push_back([&](float v) { heard = v; });
  });
  start(kTestScene);
  frame();
  const Vec2 v = centreOf("Volume");
  // The slider is 400 wide, so 100 left of centre is 100/400 along 0 to 2, which is 0.5. No frame
  // runs before the check: down() itself must set the value.
  pointer->down(0, {v.x - 100, v.y});  // a quarter along
  EXPECT_FLOAT_EQ(heard, 0.5f);
  pointer->move(0, {v.x + 400, v.y + 200});  // past the end, far off the slider: still held
  EXPECT_FLOAT_EQ(heard, 2.0f);
  pointer->up(0, {v.x + 400, v.y + 200});
  pointer->move(0, {v.x - 200, v.y});  // let go: moves change nothing
  EXPECT_FLOAT_EQ(heard, 2.0f);
  // The panel over the button takes its clicks.
  const Vec2 u = centreOf("Under");
  pointer->down(1, u);
  pointer->up(1, u);
  frame();
  EXPECT_EQ(underPresses, 0);
  // The same click now lands, which shows that the panel stopped it before and not a wrong
  // position.
  h.find("Panel")->setActive(false);
  pointer->down(1, u);
  pointer->up(1, u);
  frame();
  EXPECT_EQ(underPresses, 1);
}

TEST_F(Pointers, TheBackKeyClosesTheTopPanelOrDoesNothing) {
  std::vector<std::string> pressed;
  h.registry.add(kTestScene, "Panels", [&](Scene& s) {
    // Play has the highest order but is no way out of a panel, so going by order alone would press
    // it first.
    for (auto [name, order] :
         {std::pair{"SettingsClose", 2}, std::pair{"ShopBack", 5}, std::pair{"Play", 9}}) {
      GameObject& o = s.createObject(name);
      o.setUiRect(UiRect{{0.5f, 0.5f}, {0, 0}, {100, 40}, order});
      // The name is copied because the loop variable is gone by the time the button is pressed.
      o.addButton().bind([&pressed, n = std::string(name), &o] {
        pressed.push_back(n);
        // Hiding the button lets the next back press reach the one below: order 5, then 2, then
        // nothing.
        o.setActive(false);
      });
    }
  });
  start(kTestScene);
  frame();
  EXPECT_TRUE(pressBack(*h.engine));
  frame();
  EXPECT_TRUE(pressBack(*h.engine));
  frame();
  EXPECT_FALSE(pressBack(*h.engine));
  frame();
  EXPECT_EQ(pressed, (std::vector<std::string>{"ShopBack", "SettingsClose"}));
  EXPECT_FALSE(pauseOnFocusLoss(*h.engine));  // not the play field
}

TEST_F(Pointers, OnThePlayFieldTheBackKeyAndLosingFocusPause) {
  h.prefs->setInt("is_first_run", 0);
  start(2);
  frame();
  ASSERT_TRUE(pressBack(*h.engine));
  frame();
  EXPECT_EQ(h.time().timeScale, 0.0f);
  ASSERT_TRUE(pressBack(*h.engine));  // the pause menu is open: back resumes
  frame();
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_TRUE(pauseOnFocusLoss(*h.engine));
  frame();
  EXPECT_EQ(h.time().timeScale, 0.0f);
}

TEST_F(Pointers, OnTheDeathScreenNeitherBackNorFocusNorPauseSetsTheRunGoing) {
  h.prefs->setInt("is_first_run", 0);
  start(2);
  frame();
  ASSERT_TRUE(h.engine->pressControl("Debug"));
  for (int i = 0; i < 60; ++i) frame();
  ASSERT_TRUE(h.find("Again")->activeInHierarchy());
  EXPECT_FALSE(pressBack(*h.engine));
  EXPECT_FALSE(pauseOnFocusLoss(*h.engine));
  h.engine->pressControl("Pause");  // a click on the pause control does nothing either
  frame();
  EXPECT_FALSE(h.find("PausePanel")->activeSelf());
  EXPECT_FALSE(pressBack(*h.engine));
  frame();
  // Time already stands at 0 here, so a back key or pause that resumed the run would show as 1.
  EXPECT_EQ(h.time().timeScale, 0.0f);
}

// Reusing the number at once would mix one finger's end with another's start. Here 0 is given
// back, the next take differs, and after settle() 0 is free again.
TEST(PointerIds, ANumberLiftedThisFrameIsNotGivenAgainUntilTheFrameHasSeenItEnd) {
  PointerIds ids;
  const int first = ids.take();
  EXPECT_EQ(first, 0);
  ids.give(first);  // lifted; another finger comes down in the same frame
  const int second = ids.take();
  EXPECT_NE(second, first);
  ids.settle();  // the frame's touches are taken
  EXPECT_EQ(ids.take(), first);
}

TEST(SensorTilt, ReadsThePullOfGravityAlongThePicture) {
  // SDL reports the push that holds the device up; the game reads gravity's pull.
  struct Case {
    const char* pose;
    float sensor[3];
    bool flipped;
    // The expected pull is the sensor reading negated and divided by 9.80665: 4.9 gives -0.4997
    // and 8.5 gives -0.8668. Turning the picture round also flips the sign of x.
    Vec3 tilt;
  } cases[] = {
      {"face up on a table", {0, 0, 9.80665f}, false, {0, 0, -1}},
      {"top of the picture raised", {4.9f, 0, 8.5f}, false, {-0.4997f, 0, -0.8668f}},
      {"the same, picture turned round", {-4.9f, 0, 8.5f}, true, {-0.4997f, 0, -0.8668f}},
  };
  for (const Case& c : cases) {
    const Vec3 t = tiltFromSensor(c.sensor, c.flipped);
    EXPECT_NEAR(t.x, c.tilt.x, 1e-3f) << c.pose;
    EXPECT_NEAR(t.y, c.tilt.y, 1e-3f) << c.pose;
    EXPECT_NEAR(t.z, c.tilt.z, 1e-3f) << c.pose;
  }
  // Raising the top of the picture leans the same way as the Up key: the cloud climbs.
  EXPECT_LT(tiltFromSensor(cases[1].sensor, false).x, 0.0f);
}

TEST(KeyTilt, UpLeansTheWayThatClimbsAndEasesInAndOut) {
  test::Harness h;
  h.prefs->setInt("is_first_run", 0);
  h.prefs->setInt("settingsId", 1);  // steering by tilt
  h.start(2);
  h.step();
  GameObject* cloud = h.find("Cloud");
  ASSERT_NE(cloud, nullptr);
  KeyTilt keys;
  // One key update per game step, so the lean eases in step with the game's time.
  auto hold = [&](bool up, bool down, int frames) {
    for (int i = 0; i < frames; ++i) {
      h.tilt(keys.update(up, down, 1.0f / 60.0f));
      h.step();
    }
  };
  const float start = cloud->transform().position().y;
  hold(false, false, 1);
  EXPECT_EQ(keys.value(), 0.0f);
  hold(true, false, 1);
  EXPECT_LT(keys.value(), 0.0f);
  EXPECT_GT(keys.value(), -KeyTilt::kFull);  // eases in
  hold(true, false, 40);
  EXPECT_FLOAT_EQ(keys.value(), -KeyTilt::kFull);
  const float up = cloud->transform().position().y;
  EXPECT_GT(up, start + 0.5f);
  hold(false, false, 60);
  EXPECT_FLOAT_EQ(keys.value(), 0.0f);
  // Taken once the lean is back to 0, so the next 30 frames show that a level tilt doesn't let the
  // cloud drift.
  const float still = cloud->transform().position().y;
  hold(false, false, 30);
  EXPECT_FLOAT_EQ(cloud->transform().position().y, still);
  hold(false, true, 60);
  EXPECT_LT(cloud->transform().position().y, still - 0.5f);
  // Starts from the lean left by 60 frames of Down, so it must ease back to 0, not merely stay
  // there.
  hold(true, true, 60);  // both keys: no lean
  EXPECT_FLOAT_EQ(keys.value(), 0.0f);
}

}  // namespace
}  // namespace vortiga
