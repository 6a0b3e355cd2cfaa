// The shop's cards: names, "Owned" and "Chosen" for the price, a refused
// press answered.
#include "presentation/shop_guide.h"

#include <gtest/gtest.h>

#include "menu_guides.h"
#include "platform/services/localization.h"

namespace vortiga {
namespace {

TEST_F(MenuGuides, ShopCardsNameTheirItemsAndShowOwnedAndChosenInsteadOfAPrice) {
  open();
  ASSERT_TRUE(h.press("Shop"));
  h.step();
  EXPECT_EQ(text("RedCapCloudName"), "Cloud cap");
  EXPECT_EQ(text("RedCapCloudReverseName"), "Back cloud cap");
  EXPECT_EQ(text("CharacterName"), "Night cloud");
  EXPECT_EQ(text("LifeKeyName"), "Life key");
  // Hat 10 is owned and chosen, hat 9 neither; no consumable is ever owned.
  EXPECT_EQ(text("RedHatStatus"), "Chosen");
  // The price and its coin are separate graphics, so both have to be faded out when a status takes
  // their place.
  EXPECT_EQ(alpha("RedHatPrice"), 0);
  EXPECT_EQ(alpha("RedHatPriceCoin"), 0);
  EXPECT_EQ(text("GrownHatStatus"), "");
  EXPECT_EQ(alpha("GrownHatPrice"), 1);
  EXPECT_EQ(text("LifeKeyStatus"), "");
  // Buying makes the hat owned but doesn't choose it: the red hat still reads as chosen in the
  // Russian check below.
  ASSERT_TRUE(h.press("BuyGrownHat"));
  h.step();
  EXPECT_EQ(text("GrownHatStatus"), "Owned");
  EXPECT_EQ(alpha("GrownHatPrice"), 0);
  // The statuses are read without running a frame, so the language change itself has to rewrite
  // them along with the names.
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("GrownHatStatus"), "Куплено");
  EXPECT_EQ(text("RedHatStatus"), "Выбрано");
  EXPECT_EQ(text("LifeKeyName"), "Ключ жизни");
  h.localization->changeLanguage("en");
}

TEST_F(MenuGuides, APressTheCoinsCannotPayShakesTheCardAndSaysSoAndReducedMotionOnlyFades) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::isFirstRun, 0);
    // Set after `fresh` is built, because SPlayerPrefs is class-wide and writes to the store of
    // the newest harness. 40 coins are too few for the character but enough for the life key.
    SPlayerPrefs::SetInt(stored_keys::coins, 40);
    fresh.start(1);
    fresh.step();
    fresh.engine->reducedMotion = reduced;
    ASSERT_TRUE(fresh.press("Shop"));
    fresh.step();
    GameObject& card = *fresh.find("BuyCharacter");
    GameObject& picture = *fresh.find("CharacterPicture");
    // The resting positions, taken before the press; the shake is measured as the distance from
    // them.
    const float cardX = card.uiRect()->offset.x, pictureX = picture.uiRect()->offset.x;
    EXPECT_EQ(fresh.find("ShopNotEnoughCoins")->label()->color.a, 0);
    ASSERT_TRUE(fresh.press("BuyCharacter"));
    float moved = 0, shown = 0;
    // Keeps the largest shift and the strongest message alpha over 30 frames, since a single frame
    // could catch the card near its resting place or the message half faded.
    for (int i = 0; i < 30; ++i) {
      fresh.step();
      moved = std::max(moved, std::abs(card.uiRect()->offset.x - cardX));
      // The picture has to shift by the same amount as its card in each frame, or it would slide
      // about on it.
      EXPECT_FLOAT_EQ(picture.uiRect()->offset.x - pictureX, card.uiRect()->offset.x - cardX);
      shown = std::max(shown, fresh.find("ShopNotEnoughCoins")->label()->color.a);
    }
    // One check for both runs: the card must move by more than 2 without reduced motion and by no
    // more than 2 with it. The message has to appear either way.
    EXPECT_EQ(moved > 2, !reduced) << moved;
    EXPECT_GT(shown, 0.9f);
    EXPECT_EQ(fresh.find("ShopNotEnoughCoins")->label()->text, "Not enough coins");
    EXPECT_EQ(fresh.find("ShopRefusedSound")->audio()->plays, 1u);
    fresh.stepSeconds(2);
    // After the shake the card must be exactly where it began, so that repeated refusals can't
    // make it drift.
    EXPECT_FLOAT_EQ(card.uiRect()->offset.x, cardX);
    EXPECT_EQ(fresh.find("ShopNotEnoughCoins")->label()->color.a, 0);
    // A press the coins can pay is no refusal.
    ASSERT_TRUE(fresh.press("BuyLifeKey"));
    fresh.step(10);
    // -1 stands for no refused card. The balance of 35 is 40 less 5 for the key, which also shows
    // that the refused press took nothing.
    EXPECT_EQ(fresh.behaviour<ShopGuide>()->refused, -1);
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 35);
  }
}

}  // namespace
}  // namespace vortiga
