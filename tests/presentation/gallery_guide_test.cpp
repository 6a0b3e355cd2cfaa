// The gallery: how a locked item comes, and the character in the hat on show.
#include <gtest/gtest.h>

#include "economy/character_panel.h"
#include "menu_guides.h"
#include "platform/services/localization.h"

namespace vortiga {
namespace {

TEST_F(MenuGuides, TheGallerySaysHowALockedItemComesAndShowsTheCharacterInTheHatOnShow) {
  open("100000000010000000.0", "1000.0");  // level 27: character 1 comes with it
  ASSERT_TRUE(h.press("Gallery"));
  h.step();
  struct Step {
    const char* press;
    const char* characterLock;
    const char* hatLock;
  } steps[] = {
      {"CharacterRight", "", ""},                    // character 1, hat 0
      {"CharacterRight", "Level 50", ""},            // character 2
      {"CharacterRight", "Buy it in the shop", ""},  // character 3
      {"HatRight", "Buy it in the shop", "Level 50"},
      {"HatRight", "Buy it in the shop", "Level 100"},
      {"HatRight", "Buy it in the shop", "Buy it in the shop"},  // hat 3, not bought
  };
  for (const Step& st : steps) {
    ASSERT_TRUE(h.press(st.press));
    h.step();
    EXPECT_EQ(text("CharacterUnlock"), st.characterLock) << st.press;
    EXPECT_EQ(text("HatUnlock"), st.hatLock) << st.press;
  }
  ASSERT_TRUE(h.find("CharacterWornHat")->activeInHierarchy());
  EXPECT_EQ(h.find("CharacterWornHat")->image()->art, "hat_3");
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("HatUnlock"), "Купите в магазине");
  h.localization->changeLanguage("en");

  // Choose on a locked item says why, and the gallery shows item 0 again.
  ASSERT_TRUE(h.press("Choose"));
  h.step();
  EXPECT_EQ(text("ChooseAnswer"), "Locked: Buy it in the shop");
  EXPECT_EQ(h.find("GalleryChosenSound")->audio()->plays, 0u);
  EXPECT_EQ(h.behaviour<CharacterPanel>()->stateCharacter, 0);
  EXPECT_FALSE(h.find("CharacterWornHat")->activeInHierarchy());
  h.stepSeconds(3);
  EXPECT_EQ(text("ChooseAnswer"), "");
  // On owned ones it confirms.
  ASSERT_TRUE(h.press("HatRight"));
  h.step();
  ASSERT_TRUE(h.press("HatLeft"));  // hat 0, no hat: everyone's
  h.step();
  ASSERT_TRUE(h.press("Choose"));
  h.step();
  EXPECT_EQ(text("ChooseAnswer"), "Chosen");
  EXPECT_EQ(h.find("GalleryChosenSound")->audio()->plays, 1u);
  EXPECT_GT(h.find("ChooseAnswer")->label()->color.a, 0.9f);
}

}  // namespace
}  // namespace vortiga
