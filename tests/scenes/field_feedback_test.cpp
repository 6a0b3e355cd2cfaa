// How the play field answers: hurt faces, a death's burst and flash, coins
// flying to the counter, the fast start's marks, the death screen's summary
// and a beaten boss. None of it may change what the run does.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/exp.h"
#include "core/score.h"
#include "economy/coins.h"
#include "hazards/boss_control.h"
#include "persistence/stored_keys.h"
#include "platform/engine/engine.h"
#include "player/controller_character.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/coin_flight.h"
#include "support/harness.h"
#if VORTIGA_HAS_SDL
#include "platform/sdl/offscreen.h"
#endif

namespace vortiga {
namespace {

class FieldFeedback : public ::testing::Test {
 protected:
  void open(bool reducedMotion = false) {
    h.prefs->setInt(stored_keys::reducedMotion, reducedMotion ? 1 : 0);
    h.start(2);
    h.step();
    cloud = h.behaviour<ControllerCharacter>();
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(h.engine->reducedMotion, reducedMotion);
  }
  GameObject& tagged(const char* tag) { return h.tagged(tag); }
  bool shown(const char* name) { return h.find(name)->activeInHierarchy(); }
  // The art of the character the cloud wears.
  std::string face() {
    for (int i = 0; i < 4; ++i)
      if (GameObject* c = h.find("Character" + std::to_string(i)); c->activeInHierarchy())
        return c->sprite()->art;
    return "";
  }
  test::Harness h;
  ControllerCharacter* cloud = nullptr;
};

TEST_F(FieldFeedback, ARainHitShowsTheHurtFaceForTheHitAndADeathBurstsAndFlashes) {
  open();
  const std::string calm = face();
  ASSERT_FALSE(calm.empty());
  GameObject& rain = tagged("Rain");
  cloud->onContact(rain);
  h.step();
  EXPECT_EQ(face(), calm + "_hurt");
  EXPECT_FALSE(shown("CloudBurst"));
  h.stepSeconds(1.1);  // the hit is over
  EXPECT_EQ(face(), calm);

  cloud->onContact(tagged("Lighting"));
  h.step();
  EXPECT_EQ(face(), calm + "_hurt");
  EXPECT_TRUE(shown("CloudBurst"));
  EXPECT_TRUE(h.find("CloudBurst")->animator()->getBool("burst"));
  EXPECT_TRUE(shown("DeathFlash"));
  EXPECT_NEAR(h.find("CloudBurst")->transform().position().y, cloud->transform().position().y,
              1e-5f);
  h.stepSeconds(1);  // real seconds: the field halts meanwhile
  EXPECT_FALSE(shown("CloudBurst"));
  EXPECT_FALSE(shown("DeathFlash"));
  EXPECT_EQ(face(), calm + "_hurt");  // until the fade's end and the death screen
  ASSERT_TRUE(h.press("Again"));
  h.step(2);
  EXPECT_EQ(face(), calm);
}

TEST_F(FieldFeedback, WithReducedMotionADeathBurstsWithoutAFlash) {
  open(true);
  cloud->onContact(tagged("Toxic"));
  h.step();
  EXPECT_TRUE(shown("CloudBurst"));
  EXPECT_FALSE(shown("DeathFlash"));
}

// With reduced motion the coins do not fly but show at the counter and fade: the count is the same.
class CoinsToTheCounter : public FieldFeedback, public ::testing::WithParamInterface<bool> {};

TEST_P(CoinsToTheCounter, CoinsFlyToTheCounterWhichTicksUpAsEachLands) {
  h.prefs->setInt(stored_keys::coins, 0);
  open(GetParam());
  auto* coins = h.behaviour<Coins>();
  auto* flight = h.behaviour<CoinFlight>();
  h.step();
  const auto counter = [&] { return h.find("CoinsCounter")->label()->text; };
  EXPECT_EQ(counter(), "0");
  ASSERT_TRUE(coins->AddCoin(2));
  h.step();
  // The run's balance is the coins' own at once; the counter waits for the coins.
  EXPECT_EQ(h.find("CoinsText")->label()->text, "2");
  EXPECT_EQ(counter(), "0");
  EXPECT_EQ(flight->inFlight(), 2);
  EXPECT_TRUE(shown("FlyingCoin0"));
  h.stepSeconds(0.56);
  EXPECT_EQ(counter(), "1");
  h.stepSeconds(0.1);
  EXPECT_EQ(counter(), "2");
  EXPECT_FALSE(shown("FlyingCoin0"));
  EXPECT_FALSE(shown("FlyingCoin1"));
  // Coins taken away show at once, and stop whatever flies.
  ASSERT_TRUE(coins->AddCoin(1));
  h.step();
  coins->Remove(3);
  h.step();
  EXPECT_EQ(counter(), "0");
  EXPECT_EQ(flight->inFlight(), 0);
  EXPECT_FALSE(shown("FlyingCoin0"));
}

INSTANTIATE_TEST_SUITE_P(MovingAndStill, CoinsToTheCounter, ::testing::Bool());

TEST_F(FieldFeedback, AFastStartShowsItsTrailAndMarkWhileItRunsAndTheImmunityWhileItLasts) {
  h.prefs->setInt(stored_keys::fastStartCount, 1);
  open();
  EXPECT_FALSE(shown("FastStartTrail"));
  EXPECT_FALSE(shown("FastStartMark"));
  ASSERT_TRUE(h.press("FastStartButton"));
  h.step(2);
  EXPECT_TRUE(shown("FastStartTrail"));
  EXPECT_TRUE(shown("FastStartMark"));
  EXPECT_TRUE(shown("FastStartImmunity"));
  h.stepSeconds(3.1);  // 30 scaled seconds at ten times: the fast start is over
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_FALSE(shown("FastStartTrail"));
  EXPECT_FALSE(shown("FastStartMark"));
  EXPECT_TRUE(shown("FastStartImmunity"));  // the immunity lasts 3 s more
  h.stepSeconds(3.1);
  EXPECT_FALSE(cloud->isImmunity);
  EXPECT_FALSE(shown("FastStartImmunity"));
}

TEST_F(FieldFeedback, TheDeathScreenTellsANewBestTheCoinsFoundAndTheLevelBar) {
  struct Case {
    int best;
    bool newBest;
  } cases[] = {{0, true}, {1000000, false}};
  for (const Case& c : cases) {
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::score, c.best);
    fresh.prefs->setInt(stored_keys::coins, 5);
    fresh.start(2);
    fresh.stepSeconds(2);
    ASSERT_TRUE(fresh.behaviour<Coins>()->AddCoin(3));
    fresh.behaviour<exp>()->expCount = 0.4f;
    ASSERT_TRUE(fresh.press("Debug"));
    fresh.stepSeconds(1);
    ASSERT_TRUE(fresh.find("DeathDim")->activeInHierarchy());
    EXPECT_EQ(fresh.find("NewBest")->activeInHierarchy(), c.newBest) << c.best;
    EXPECT_EQ(fresh.find("RunCoins")->label()->text, "+3");
    EXPECT_FLOAT_EQ(fresh.find("RunLevelBar")->image()->fillAmount(), 0.4f);
    EXPECT_EQ(fresh.find("RunLevel")->label()->text, "1");
    // Again starts a new run, which counts its own coins.
    ASSERT_TRUE(fresh.press("Again"));
    fresh.step(2);
    ASSERT_TRUE(fresh.press("Debug"));
    fresh.stepSeconds(1);
    EXPECT_EQ(fresh.find("RunCoins")->label()->text, "+0");
  }
}

TEST_F(FieldFeedback, TheTutorialHandIsNotDrawnOverTheDeathScreenAndKeepsItsState) {
  h.prefs->setInt(stored_keys::isFirstRun, 1);  // the tutorial run, whose hand waits for a touch
  open();
  GameObject* hand = h.find("TutorialHand");
  GameObject* text = h.find("TutorialText");
  ASSERT_TRUE(hand->activeInHierarchy());  // the tutorial run
  const float handAlpha = hand->image()->color.a, textAlpha = text->label()->color.a;
  ASSERT_GT(handAlpha, 0);
  ASSERT_TRUE(h.press("Debug"));
  h.stepSeconds(1);
  ASSERT_TRUE(shown("DeathDim"));
  EXPECT_TRUE(hand->activeInHierarchy());
  EXPECT_EQ(hand->image()->color.a, 0);
  EXPECT_EQ(text->label()->color.a, 0);
  ASSERT_TRUE(h.press("Again"));
  h.step(2);
  EXPECT_EQ(hand->image()->color.a, handAlpha);
  EXPECT_EQ(text->label()->color.a, textAlpha);
}

TEST_F(FieldFeedback, ABeatenBossBurstsAndSaysSoAndOneThatLeavesWithANewRunDoesNot) {
  open();
  auto* fight = h.behaviour<BossControl>();
  fight->On();
  h.step(2);
  EXPECT_EQ(h.find("BossHand")->sprite()->art, "tap_hint");
  h.behaviour<BossHpSlider>()->setHealth(0);
  h.step(2);
  EXPECT_TRUE(shown("BossBeatenText"));
  EXPECT_TRUE(shown("BossBurst"));
  h.stepSeconds(2.1);
  EXPECT_FALSE(shown("BossBeatenText"));
  EXPECT_FALSE(shown("BossBurst"));

  h.stepSeconds(1);  // the beaten boss has gone
  fight->On();
  h.step(2);
  fight->OffButton();
  h.step(2);
  EXPECT_FALSE(shown("BossBeatenText"));
  EXPECT_FALSE(shown("BossBurst"));
}

#if VORTIGA_HAS_SDL
// In a window wider or taller than 16:9 the bars beside the screen carry on its
// sky, shade and hills row for row, and darken with the death screen's cover.
TEST(FieldBars, TheBarsCarryOnTheSkyWithNoSeamAndDimWithTheDeathScreen) {
  auto near = [](std::uint32_t a, std::uint32_t b, int most) {
    for (int shift = 8; shift < 32; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
      if (d > most || d < -most) return false;
    }
    return true;
  };
  auto red = [](std::uint32_t c) { return static_cast<int>(c >> 24); };
  struct Case {
    int width, height;
    // Pairs of points either side of the screen's edge, (x, y) from the top-left.
    std::vector<std::array<int, 4>> across;
  } cases[] = {
      {1680,
       720,
       {{197, 60, 203, 60},
        {197, 300, 203, 300},
        {197, 420, 203, 420},
        {1483, 200, 1477, 200},
        {1483, 650, 1477, 650}}},
      {720, 1280, {{360, 434, 360, 441}, {100, 434, 100, 441}, {360, 844, 360, 840}}},
  };
  for (const Case& c : cases) {
    test::Harness h;
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    OffscreenView view(c.width, c.height);
    ASSERT_TRUE(view.ok());
    view.makeNothingAhead();
    h.engine->onSceneLoaded = [&](Scene&) { view.sceneLoaded(); };
    h.start(2);
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        h.step();
        view.observe(*h.engine);
        view.draw(*h.engine);
      }
    };
    frames(10);
    for (const auto& [x0, y0, x1, y1] : c.across)
      EXPECT_TRUE(near(view.pixel(x0, y0), view.pixel(x1, y1), 10))
          << c.width << "x" << c.height << " at " << x0 << "," << y0 << ": " << std::hex
          << view.pixel(x0, y0) << " beside " << view.pixel(x1, y1);
    const auto [bx, by, ix, iy] = c.across[1];
    const std::uint32_t before = view.pixel(bx, by);
    ASSERT_TRUE(h.press("Debug"));
    frames(60);  // the picture after the cover comes is painted in part only
    ASSERT_TRUE(h.find("DeathDim")->activeInHierarchy());
    EXPECT_LT(red(view.pixel(bx, by)), red(before) * 3 / 4) << c.width << "x" << c.height;
    EXPECT_TRUE(near(view.pixel(bx, by), view.pixel(ix, iy), 10))
        << c.width << "x" << c.height << ": " << std::hex << view.pixel(bx, by) << " beside "
        << view.pixel(ix, iy);
  }
}
#endif
}  // namespace
}  // namespace vortiga
