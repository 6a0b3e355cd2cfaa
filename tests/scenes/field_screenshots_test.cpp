// The play field's pictures in docs/screenshots/, made again by
//   VORTIGA_SCREENSHOTS=docs/screenshots build/tests/test_scenes --gtest_filter='FieldScreenshots.*'
// (skipped otherwise): the death screen's summary, the boss's tapping hint and
// bar, a beaten boss, a fast start, a blow and a death, the city, and the sky
// in a wide and a tall window, in each language.
#if VORTIGA_HAS_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/exp.h"
#include "economy/coins.h"
#include "hazards/boss_control.h"
#include "persistence/stored_keys.h"
#include "platform/sdl/offscreen.h"
#include "platform/services/localization.h"
#include "player/controller_character.h"
#include "presentation/boss_hp_slider.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// One picture: the size of the view it is drawn in and the play that leads up to it. play is a
// plain function pointer, so the lambdas below can capture nothing and reach the game only through
// the harness and the frames callback they are given. The name begins the file's name:
// "field-city" in "ru" gives field-city-ru.png, so two shots of one name would overwrite each
// other.
struct Shot {
  const char* name;
  int width, height;
  void (*play)(test::Harness& h, const std::function<void(int)>& frames);
};

const Shot kShots[] = {
    {"field-death", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(60);
       // Coins and experience go in before Debug ends the run, since the death screen sums up the
       // run: +4 coins and a level bar 0.62 full.
       h.behaviour<Coins>()->AddCoin(4);
       h.behaviour<exp>()->expCount = 0.62f;
       h.press("Debug");
       frames(60);
     }},
    {"field-boss", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(30);
       h.behaviour<BossControl>()->On();
       frames(40);
       h.behaviour<BossHpSlider>()->setHealth(0.55f);
       frames(2);
     }},
    {"field-boss-beaten", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(30);
       h.behaviour<BossControl>()->On();
       frames(120);
       h.behaviour<BossHpSlider>()->setHealth(0);
       frames(10);
     }},
    {"field-fast-start", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(20);
       // The stored fastStartCount of 2, written before the start, gives this button something to
       // spend.
       h.press("FastStartButton");
       frames(40);
     }},
    {"field-coins", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(40);
       h.behaviour<Coins>()->AddCoin(2);
       frames(16);
     }},
    {"field-hit", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(40);
       h.behaviour<ControllerCharacter>()->onContact(h.tagged("Rain"));
       frames(4);
     }},
    {"field-death-burst", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(40);
       h.behaviour<ControllerCharacter>()->onContact(h.tagged("Lighting"));
       frames(7);
     }},
    {"field-city", 1280, 720,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       // Leaves Background2 as the one active background of the three.
       for (int i = 0; i < 3; ++i) h.find("Background" + std::to_string(i))->setActive(i == 2);
       frames(30);
     }},
    {"field-wide", 1680, 720,
     [](test::Harness&, const std::function<void(int)>& frames) { frames(30); }},
    {"field-tall-death", 720, 1280,
     [](test::Harness& h, const std::function<void(int)>& frames) {
       frames(30);
       h.press("Debug");
       frames(60);
     }},
};

TEST(FieldScreenshots, ForTheDocs) {
  const char* dir = std::getenv("VORTIGA_SCREENSHOTS");
  if (!dir) GTEST_SKIP() << "VORTIGA_SCREENSHOTS names the folder to write them to";
  for (const char* language : {"en", "ru", "zh-CN"})
    for (const Shot& shot : kShots) {
      // A new harness for each language and shot, so no play leaves its coins, death or boss to
      // the next and the order of kShots does not matter: 3 languages by 10 shots make 30
      // pictures.
      test::Harness h;
      // The stored values go in before start, so the scene finds them when it loads; isFirstRun at
      // 0 keeps the tutorial's hand out of the pictures.
      h.prefs->setInt(stored_keys::isFirstRun, 0);
      h.prefs->setInt(stored_keys::score, 900);
      h.prefs->setInt(stored_keys::fastStartCount, 2);
      h.prefs->setInt(stored_keys::keysCount, 1);
      OffscreenView view(shot.width, shot.height);
      ASSERT_TRUE(view.ok());
      view.makeNothingAhead();
      // Set before start, so the view also hears of the first scene's load.
      h.engine->onSceneLoaded = [&](Scene&) { view.sceneLoaded(); };
      h.start(2);
      h.step();
      h.localization->changeLanguage(language);
      // The diagnostic controls are no part of the picture.
      for (const char* name : {"Debug", "DebugBoss", "DebugShieldBoss"}) {
        // Made see-through and not switched off, because the two death screen shots still press
        // Debug afterwards.
        h.find(name)->image()->color.a = 0;
        h.find(name)->label()->color.a = 0;
      }
      // Steps the game and lets the view observe each frame without drawing it; the one drawing
      // comes after the play.
      shot.play(h, [&](int n) {
        for (int i = 0; i < n; ++i) {
          h.step();
          view.observe(*h.engine);
        }
      });
      // Asks for a full painting, as a frame may otherwise be painted in part only.
      view.paintAllNext();
      view.draw(*h.engine);
      const std::string path =
          (std::filesystem::path(dir) / (std::string(shot.name) + "-" + language + ".png")).string();
      EXPECT_TRUE(view.savePng(path)) << path;
    }
}

}  // namespace
}  // namespace vortiga
#endif
