// The achievement badges: which light, their pictures, and their labels (the
// localized score and level, the titles, the captions with a parameter)
// following the language.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "menu_guides.h"
#include "persistence/stored_keys.h"
#include "platform/services/localization.h"
#include "presentation/localized_text_with_param.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Starts the menu with stored progress, opens its achievements and reads back what the badges and
// labels show. open() writes level and score to the preferences, then starts scene 1 and presses
// Achievements, so each test sees a panel built from those values. bright() turns a picture's
// opacity into lit or dim. The label tests change the language while the panel is open and read
// the texts at once, with no frame stepped in between.
struct Badges : ::testing::Test {
  test::Harness h;
  void open(int lvl, int score) {
    // A level or score of 0 is not written, so open(0, 0) gives a store where these keys are
    // absent rather than one that holds zeros.
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    if (lvl) h.prefs->setInt(stored_keys::lvl, lvl);
    if (score) h.prefs->setInt(stored_keys::score, score);
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Achievements"));
    h.step(2);
  }
  bool bright(const char* badge) {
    // Only two opacities are accepted, 1 for lit and 0.3 for dim. A badge caught at, say, 0.6
    // would return false, but the expectation still fails the test, so a half-faded badge cannot
    // pass as dim.
    const float a = h.find(badge)->image()->color.a;
    EXPECT_TRUE(a == 1.0f || a == 0.3f) << badge << " " << a;
    return a == 1.0f;
  }
};

TEST_F(Badges, LevelFiveAndBestTenThousandLightExactlyTwo) {
  // Both values sit exactly on a threshold, so this also proves that reaching 5 or 10000 is enough
  // and that nothing higher lights early.
  open(5, 10000);
  EXPECT_TRUE(bright("Badge5lvl"));
  EXPECT_TRUE(bright("Badge10000score"));
  for (const char* b : {"Badge25lvl", "Badge50lvl", "Badge100lvl", "Badge100000score"})
    EXPECT_FALSE(bright(b)) << b;
  EXPECT_EQ(h.find("ScoreAndLevel")->label()->text, "Best: 10000; Level: 5");
}

TEST_F(Badges, AFreshInstallationDimsAllSixAndTheTopLevelsLightAll) {
  open(0, 0);
  for (const char* b : {"Badge5lvl", "Badge25lvl", "Badge50lvl", "Badge100lvl", "Badge10000score",
                        "Badge100000score"})
    EXPECT_FALSE(bright(b)) << b;
  // The fixture's harness has already started its scene with an empty store, so the top levels
  // need a second one, with preferences written before its start.
  test::Harness top;
  top.prefs->setInt(stored_keys::isFirstRun, 0);
  top.prefs->setInt(stored_keys::lvl, 100);
  top.prefs->setInt(stored_keys::score, 100000);
  top.start(1);
  top.step();
  ASSERT_TRUE(top.press("Achievements"));
  top.step(2);
  for (const char* b : {"Badge5lvl", "Badge25lvl", "Badge50lvl", "Badge100lvl", "Badge10000score",
                        "Badge100000score"})
    EXPECT_FLOAT_EQ(top.find(b)->image()->color.a, 1.0f) << b;
}

TEST_F(Badges, LabelsFollowTheLanguageAndAParameterLeadsWithASpace) {
  open(7, 1234);
  EXPECT_EQ(h.find("Badge5lvlCaption")->label()->text, "5 lvl");
  EXPECT_EQ(h.find("Badge10000scoreCaption")->label()->text, "10000 points");
  h.localization->changeLanguage("ru");
  EXPECT_EQ(h.find("ScoreAndLevel")->label()->text, "Рекорд: 1234; Уровень: 7");
  EXPECT_EQ(h.find("Badge5lvlCaption")->label()->text, "5 ур.");
  h.localization->changeLanguage("zh-CN");
  EXPECT_EQ(h.find("ScoreAndLevel")->label()->text, "最高分: 1234; 等级: 7");
  auto* param = h.find("Badge5lvlCaption")->getBehaviour<LocalizedTextWithParam>();
  // The text is the parameter, a space, then the localized word. With an empty parameter the space
  // stays in front. Setting the field does not itself redraw the label here, so OnChangeLanguage
  // is called by hand.
  param->textParam = "";
  param->OnChangeLanguage();
  EXPECT_EQ(h.find("Badge5lvlCaption")->label()->text, " 级");
  // Gone with the scene: a change of language after it reaches nobody.
  h.engine->loadScene(2);
  h.step(2);
  // No expectation follows: the check is that this call returns without reaching labels that went
  // with the old scene.
  h.localization->changeLanguage("en");
}

TEST_F(MenuGuides, EachBadgeHasItsOwnPictureAndACaptionInWords) {
  open();
  ASSERT_TRUE(h.press("Achievements"));
  h.step(2);
  std::set<std::string> arts;
  for (const char* b : {"Badge5lvl", "Badge25lvl", "Badge50lvl", "Badge100lvl", "Badge10000score",
                        "Badge100000score"})
    arts.insert(h.find(b)->image()->art);
  EXPECT_EQ(arts.size(), 6u);
  EXPECT_EQ(text("Badge5lvlTitle"), "Level 5");
  EXPECT_EQ(text("Badge10000scoreTitle"), "10,000 points");
  EXPECT_EQ(alpha("Badge5lvlCaption"), 0);  // the short one is not drawn
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("Badge100lvlTitle"), "Уровень 100");
  EXPECT_EQ(text("Badge100000scoreTitle"), "100 000 очков");
  h.localization->changeLanguage("zh-CN");
  EXPECT_EQ(text("Badge100000scoreTitle"), "100,000 分");
  h.localization->changeLanguage("en");
}

}  // namespace
}  // namespace vortiga
