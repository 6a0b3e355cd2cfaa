// What the screens show fits: no two visible controls, labels or pieces
// overlap, no label's text runs outside its box, in each language and at each
// shape of window. The check itself first, on a small scene made to break it.
#if VORTIGA_HAS_SDL
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "core/event_manager.h"
#include "core/exp.h"
#include "economy/roulette.h"
#include "hazards/boss_control.h"
#include "persistence/stored_keys.h"
#include "platform/sdl/ui_layout.h"
#include "platform/services/localization.h"
#include "platform/services/settings_keys.h"
#include "scenes/ui.h"
#include "support/harness.h"
#include "support/layout_check.h"

namespace vortiga {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kScene = 44;

bool anyHas(const std::vector<std::string>& faults, const std::string& a, const std::string& b,
            const std::string& what) {
  for (const std::string& f : faults)
    if (f.find(a) != std::string::npos && f.find(b) != std::string::npos &&
        f.find(what) != std::string::npos)
      return true;
  return false;
}

TEST(LayoutCheck, FindsOverlapsOverflowsAndShrunkTextAndLooksOnlyOverTheTopCover) {
  test::Harness h;
  h.registry.add(kScene, "Layout", [](Scene& s) {
    ui::button(s, "Left", ui::rect(0.5f, 0.5f, -100, 200, 200, 80), "Left");
    ui::button(s, "Right", ui::rect(0.5f, 0.5f, 60, 200, 200, 80), "Right");     // 40 px on Left
    ui::label(s, "Wide", ui::rect(0.5f, 0.5f, 0, 50, 60, 40), "123456789", 30);  // a number
    ui::label(s, "Long", ui::rect(0.5f, 0.5f, 0, -50, 120, 40), "A long caption here", 30);
    ui::label(s, "Tall", ui::rect(0.5f, 0.5f, -400, -50, 300, 20), "Tall", 40);
    GameObject& card = ui::button(s, "Card", ui::rect(0.5f, 0.5f, 400, -50, 150, 150), "");
    ui::under(card, ui::label(s, "Price", ui::rect(0.5f, 0.5f, 400, -100, 100, 40), "50", 26));
    ui::label(s, "Edge", ui::rect(0, 0.5f, 10, -250, 200, 40), "Edge", 26);
  });
  h.start(kScene);
  h.step();
  test::LayoutCheck check;
  test::LayoutRules rules;
  rules.smallestShare = 0.8f;
  const auto faults = check.faults(h, test::kWindowShapes[0], rules);
  EXPECT_TRUE(anyHas(faults, "Left", "Right", "overlap")) << ::testing::PrintToString(faults);
  EXPECT_TRUE(anyHas(faults, "Wide", "", "runs outside its box"));
  EXPECT_TRUE(anyHas(faults, "Tall", "", "runs outside its box"));
  EXPECT_TRUE(anyHas(faults, "Long", "", "of its size"));
  EXPECT_TRUE(anyHas(faults, "Edge", "", "leaves the screen"));
  EXPECT_FALSE(anyHas(faults, "Card", "Price", "overlap"));  // a piece of its card
  EXPECT_EQ(faults.size(), 5u) << ::testing::PrintToString(faults);
  // Each shape of window is drawn and named in its lines.
  const auto all = check.faults(h, rules);
  for (const test::WindowShape& shape : test::kWindowShapes)
    EXPECT_TRUE(anyHas(all, std::string(shape.name) + ": ", "Left", "overlap")) << shape.name;
  // Allowed pairs are left alone.
  rules.mayOverlap = {{"Right", "Le*"}};
  EXPECT_FALSE(anyHas(check.faults(h, test::kWindowShapes[0], rules), "Left", "Right", "overlap"));

  // A cover over the whole screen hides all of it: only what is over it counts.
  ui::image(h.scene(), "Shade", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, 50), "plain",
            {0, 0, 0, 0.6f});
  ui::button(h.scene(), "Over", ui::rect(0.5f, 0.5f, 0, 0, 200, 80, 51), "Over");
  h.step();
  EXPECT_THAT(check.faults(h, test::kWindowShapes[0]), IsEmpty());
}

// The menu: each panel open in turn (and none), in each language.
using MenuCase = std::tuple<const char*, const char*>;
struct MenuLayout : ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuLayout, NothingOverlapsOrRunsOutsideItsBox) {
  const auto [language, panel] = GetParam();
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(1);
  h.step();
  // The language the player chose in the settings.
  h.localization->changeLanguage(language);
  h.step();
  if (*panel) {
    ASSERT_TRUE(h.press(panel)) << panel;
    h.step(2);
  }
  test::LayoutRules rules;
  // A label fits at nearly the size of its neighbours.
  rules.smallestShare = 0.8f;
  test::LayoutCheck check;
  EXPECT_THAT(check.faults(h, rules), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachPanelAndLanguage, MenuLayout,
                         ::testing::Combine(::testing::Values("en", "ru", "zh-CN"),
                                            ::testing::Values("", "Shop", "Gallery", "Wheel",
                                                              "Settings", "Achievements",
                                                              "Social")),
                         [](const ::testing::TestParamInfo<MenuCase>& info) {
                           std::string name =
                               std::string(std::get<0>(info.param)) + "_" +
                               (*std::get<1>(info.param) ? std::get<1>(info.param) : "Menu");
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The play field in play (with a level just gained, its notice showing), in a
// fast start, in a boss fight and on the death screen, in each language.
using FieldCase = std::tuple<const char*, const char*>;
struct PlayFieldLayout : ::testing::TestWithParam<FieldCase> {};

bool fieldPiece(const GameObject& o) {
  for (const char* name : {"HealthDrop", "CoinIcon", "FrozenMark", "LevelUpCloud", "ExpBar",
                           "ProgressBar", "BossWarning", "RunCoinsIcon", "RunLevelBar"})
    if (o.name().rfind(name, 0) == 0) return true;
  return false;
}

TEST_P(PlayFieldLayout, NothingOverlapsOrRunsOutsideItsBox) {
  const auto [language, state] = GetParam();
  const std::string what = state;
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.prefs->setInt(stored_keys::keysCount, 3);  // the key button and its count on the death screen
  h.prefs->setInt(stored_keys::score, 1234567);
  h.prefs->setInt(stored_keys::fastStartCount, 1);
  h.start(2);
  h.step();
  // The language the player chose in the settings.
  h.localization->changeLanguage(language);
  h.stepSeconds(1);
  ASSERT_EQ(h.localization->language(), language);
  // A level gained: its notice shows for a while, over the field and the death screen.
  h.behaviour<exp>()->expCount = 0.999f;
  EventManager::TakeCloud();
  h.step();
  ASSERT_TRUE(h.find("NoticeText")->activeInHierarchy());
  if (what == "fast") {
    ASSERT_TRUE(h.press("FastStartButton"));
    h.step(2);
    ASSERT_TRUE(h.find("FastStartMark")->activeInHierarchy());
  } else if (what == "boss") {
    h.behaviour<BossControl>()->On();
    h.step(2);
    ASSERT_TRUE(h.find("BossHpSlider")->activeInHierarchy());
  } else if (what == "death") {
    ASSERT_TRUE(h.press("Debug"));
    h.stepSeconds(1);
    ASSERT_TRUE(h.find("DeathDim")->activeInHierarchy());
    ASSERT_TRUE(h.find("Key")->activeInHierarchy());
    // The notice's backing lies under the dim cover, which the check looks over;
    // it must still leave the scores above the buttons clear.
    const Screen& screen = h.engine->screen();
    const ScreenRect notice = uiScreenRect(*h.find("NoticeBackground")->uiRect(), screen);
    for (const GameObject* o : h.find("DeathDim")->transform().children()) {
      const ScreenRect r = uiScreenRect(*o->uiRect(), screen);
      EXPECT_TRUE(r.y + r.h <= notice.y || notice.y + notice.h <= r.y || r.x + r.w <= notice.x ||
                  notice.x + notice.w <= r.x)
          << o->name() << " under the level-up notice";
    }
  }
  test::LayoutRules rules;
  rules.piece = fieldPiece;
  rules.smallestShare = 0.8f;
  test::LayoutCheck check;
  EXPECT_THAT(check.faults(h, rules), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachStateAndLanguage, PlayFieldLayout,
                         ::testing::Combine(::testing::Values("en", "ru", "zh-CN"),
                                            ::testing::Values("play", "fast", "boss", "death")),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                           std::string name =
                               std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Neither form of the boss is ever drawn under the pause control: the boss at
// its place, the shield boss over the whole of its bobbing.
TEST(PlayFieldLayout, NeitherBossFormIsEverUnderThePauseControl) {
  for (const char* form : {"BossBody", "ShieldBossBody"}) {
    test::Harness h;
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.start(2);
    h.step();
    auto* fight = h.behaviour<BossControl>();
    if (std::string(form) == "BossBody")
      fight->On();
    else
      fight->OnShieldBoss();
    const Screen& screen = h.engine->screen();
    const ScreenRect pause = uiScreenRect(*h.find("Pause")->uiRect(), screen);
    const float ppu = static_cast<float>(screen.height) / 10.0f;
    float highest = -1e9f;
    for (int frame = 0; frame < 60 * 10; ++frame) {
      h.step();
      const GameObject& o = *h.find(form);
      ASSERT_TRUE(o.activeInHierarchy()) << form << " at frame " << frame;
      const Vec2 c = h.scene().camera().worldToScreen(o.transform().position(), screen);
      const Vec2 size = o.sprite()->size;
      const ScreenRect r{c.x - size.x * ppu / 2, c.y - size.y * ppu / 2, size.x * ppu,
                         size.y * ppu};
      highest = std::max(highest, r.y + r.h);
      const bool apart = r.x + r.w <= pause.x || pause.x + pause.w <= r.x || r.y + r.h <= pause.y ||
                         pause.y + pause.h <= r.y;
      ASSERT_TRUE(apart) << form << " at frame " << frame << ": " << r.y + r.h << " over "
                         << pause.y;
    }
    if (std::string(form) == "ShieldBossBody") {
      EXPECT_GT(highest, 640.0f);  // it did reach the top of its bobbing
    }
  }
}

// The wheel's celebration and the badge on Wheel, drawn as the player sees
// them in each language (kept in VORTIGA_SCREENSHOT_DIR when it is set).
TEST(MenuPictures, ThePrizeShowsLargeOverTheWheelAndTheBadgeOnWheel) {
  test::TempDir tmp;
  const char* keep = std::getenv("VORTIGA_SCREENSHOT_DIR");
  const std::filesystem::path out = keep && *keep ? std::filesystem::path(keep) : tmp.path();
  std::filesystem::create_directories(out);
  for (const char* language : {"en", "ru", "zh-CN"}) {
    SCOPED_TRACE(language);
    test::Harness h;
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.settings.set(settings_keys::adsFailLoads, "true");
    roulette::StorePendingSpin();
    h.start(1);
    h.step();
    h.localization->changeLanguage(language);
    h.step();
    OffscreenView view;
    ASSERT_TRUE(view.ok());
    view.makeNothingAhead();
    auto draw = [&](const std::string& name) {
      view.paintAllNext();
      view.draw(*h.engine);
      EXPECT_TRUE(view.savePng((out / (name + "-" + language + ".png")).string()));
    };
    // The badge: red on the Wheel control's top right corner.
    ASSERT_TRUE(h.find("WheelBadge")->activeInHierarchy());
    draw("menu-badge");
    const ScreenRect badge = uiScreenRect(*h.find("WheelBadge")->uiRect(), h.engine->screen());
    const std::uint32_t c = view.pixel(static_cast<int>(badge.centre().x) - 8,
                                       720 - static_cast<int>(badge.centre().y));
    EXPECT_GT(c >> 24, 200u) << std::hex << c;  // red

    ASSERT_TRUE(h.press("Wheel"));
    h.step();
    ASSERT_TRUE(h.press("Spin"));
    auto& wheel = *h.behaviour<roulette>();
    ASSERT_TRUE(h.stepUntil([&] { return wheel.paidSpins > 0; }));
    h.step(30);  // grown, not yet flying
    GameObject& prize = *h.find("WheelPrize");
    EXPECT_EQ(prize.label()->text, "+" + std::to_string(wheel.lastPrize));
    draw("wheel-prize");
    // Gold digits at the prize's place over the wheel.
    const ScreenRect r = uiScreenRect(*prize.uiRect(), h.engine->screen());
    int gold = 0;
    for (int y = static_cast<int>(720 - r.y - r.h); y < static_cast<int>(720 - r.y); y += 2)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 2) {
        const std::uint32_t p = view.pixel(x, y);
        gold += (p >> 24) > 200 && ((p >> 16) & 0xff) > 170 && ((p >> 8) & 0xff) < 140;
      }
    EXPECT_GT(gold, 200);
  }
}

}  // namespace
}  // namespace vortiga
#endif
