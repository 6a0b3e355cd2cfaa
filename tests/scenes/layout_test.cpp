// What the screens show fits: no two visible controls, labels or pieces
// overlap, no label's text runs outside its box, in each language and at each
// shape of window. The check itself first, on a small scene made to break it.
#if VORTIGA_HAS_SDL
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/services/localization.h"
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
  h.prefs->setInt("is_first_run", 0);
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

}  // namespace
}  // namespace vortiga
#endif
