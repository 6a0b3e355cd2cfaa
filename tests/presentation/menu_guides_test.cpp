// What the menu tells the player: the chosen character in its hat, the coins,
// the best score and the level, the badge on Wheel; and the shop's cards:
// names, "Owned" and "Chosen" for the price, a refused press answered.
#include <gtest/gtest.h>

#include <set>

#include "economy/character_panel.h"
#include "economy/roulette.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/localization.h"
#include "platform/services/settings_keys.h"
#include "presentation/menu_player.h"
#include "presentation/shop_guide.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// Opens the real menu with stored purchases and figures, presses its buttons and compares the
// texts, pictures and opacities the player would see. open() fills the store before the scene
// starts; tests then move between the menu, shop, gallery, settings and achievements by pressing
// buttons and stepping frames. text() and alpha() read an object by its name. Tests that need
// another store or setting before the start use a harness of their own.
struct MenuGuides : ::testing::Test {
  test::Harness h;
  // Character 2 and hat 10 chosen and owned, 777 coins, best 12345 at level 27.
  void open(const std::string& hats = "100000000010000000.10",
            const std::string& characters = "1010.2") {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.prefs->setInt(stored_keys::lvl, 27);
    h.prefs->setInt(stored_keys::score, 12345);
    SPlayerPrefs::SetInt(stored_keys::coins, 777);
    // The digits before the dot are ownership flags by position and the number after it is the
    // chosen item. In "1010.2" characters 0 and 2 are owned and 2 is chosen; the default hats have
    // flags at 0 and 10.
    SPlayerPrefs::SetString(stored_keys::hats, hats);
    SPlayerPrefs::SetString(stored_keys::characters, characters);
    h.start(1);
    h.step();
  }
  std::string text(const char* name) { return h.find(name)->label()->text; }
  float alpha(const char* name) {
    GameObject* o = h.find(name);
    // A label wins over an image when an object has both. The name must exist and carry one of the
    // two, since neither pointer is checked.
    return o->label() ? o->label()->color.a : o->image()->color.a;
  }
};

TEST_F(MenuGuides, TheMenuShowsTheChosenCharacterInItsHatAndThePlayersFiguresInEachLanguage) {
  open();
  EXPECT_EQ(h.find("PlayerCharacter")->image()->art, "cloud_sun");
  ASSERT_TRUE(h.find("PlayerHat")->activeInHierarchy());
  EXPECT_EQ(h.find("PlayerHat")->image()->art, "hat_10");
  EXPECT_EQ(text("PlayerCoins"), "777");
  // The digit grouping belongs to the language as well as the word: a comma in English, a space in
  // Russian.
  EXPECT_EQ(text("PlayerBest"), "Best: 12,345");
  EXPECT_EQ(text("PlayerLevel"), "Level 27");
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("PlayerBest"), "Рекорд: 12 345");
  EXPECT_EQ(text("PlayerLevel"), "Уровень 27");
  h.localization->changeLanguage("zh-CN");
  EXPECT_EQ(text("PlayerLevel"), "等级 27");
  h.localization->changeLanguage("en");

  // A purchase in the shop shows on the menu once the shop closes.
  ASSERT_TRUE(h.press("Shop"));
  h.step();
  ASSERT_TRUE(h.press("BuyRedKolpak"));
  h.step();
  EXPECT_EQ(text("PlayerCoins"), "777");  // the menu under the shop waits
  ASSERT_TRUE(h.press("ShopClose"));
  h.step(2);
  // The hat cost 50, and 777 - 50 = 727. The menu takes the new amount only when the shop closes,
  // so the earlier 777 is expected and not a lost purchase.
  EXPECT_EQ(text("PlayerCoins"), "727");
}

TEST_F(MenuGuides, AHatNotOwnedOrNoneShowsTheCloudBareAndCharacterZeroStandsInForOneNotOwned) {
  // Hat 10 and character 3 are named as chosen, but their flags are 0. A choice without ownership
  // must not be shown: the hat is left off and character 0 takes the place of 3.
  open("100000000000000000.10", "1000.3");
  EXPECT_FALSE(h.find("PlayerHat")->activeInHierarchy());
  EXPECT_EQ(h.find("PlayerCharacter")->image()->art, "cloud_player");
}

TEST_F(MenuGuides, TheWheelBadgeShowsWhileASpinWaits) {
  open();
  EXPECT_FALSE(h.find("WheelBadge")->activeInHierarchy());
  // A spin earned and not yet paid: the badge comes when the menu next reads the store.
  roulette::StorePendingSpin();
  ASSERT_TRUE(h.press("Shop"));
  h.step();
  ASSERT_TRUE(h.press("ShopClose"));
  h.step(2);
  EXPECT_TRUE(h.find("WheelBadge")->activeInHierarchy());
  EXPECT_TRUE(h.behaviour<MenuPlayer>()->spinBadge);
}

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
  // The price and its coin stay in the scene and are hidden by opacity, so the test reads alpha
  // and not the active state.
  EXPECT_EQ(alpha("RedHatPrice"), 0);
  EXPECT_EQ(alpha("RedHatPriceCoin"), 0);
  EXPECT_EQ(text("GrownHatStatus"), "");
  EXPECT_EQ(alpha("GrownHatPrice"), 1);
  EXPECT_EQ(text("LifeKeyStatus"), "");
  ASSERT_TRUE(h.press("BuyGrownHat"));
  h.step();
  // Buying does not choose: hat 9 becomes "Owned" while hat 10 remains the chosen one, as the
  // Russian texts below confirm.
  EXPECT_EQ(text("GrownHatStatus"), "Owned");
  EXPECT_EQ(alpha("GrownHatPrice"), 0);
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("GrownHatStatus"), "Куплено");
  EXPECT_EQ(text("RedHatStatus"), "Выбрано");
  EXPECT_EQ(text("LifeKeyName"), "Ключ жизни");
  h.localization->changeLanguage("en");
}

TEST_F(MenuGuides, APressTheCoinsCannotPayShakesTheCardAndSaysSoAndReducedMotionOnlyFades) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    // Each round gets its own harness, so the coins spent and the message shown in the first
    // cannot carry over into the second.
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::isFirstRun, 0);
    // 40 coins are too few for the character but enough for the life key, which costs 5 and leaves
    // 35 at the end.
    SPlayerPrefs::SetInt(stored_keys::coins, 40);
    fresh.start(1);
    fresh.step();
    fresh.engine->reducedMotion = reduced;
    ASSERT_TRUE(fresh.press("Shop"));
    fresh.step();
    GameObject& card = *fresh.find("BuyCharacter");
    GameObject& picture = *fresh.find("CharacterPicture");
    // Positions at rest, taken before the press, are what the shake is measured from and must
    // return to.
    const float cardX = card.uiRect()->offset.x, pictureX = picture.uiRect()->offset.x;
    EXPECT_EQ(fresh.find("ShopNotEnoughCoins")->label()->color.a, 0);
    ASSERT_TRUE(fresh.press("BuyCharacter"));
    float moved = 0, shown = 0;
    for (int i = 0; i < 30; ++i) {
      fresh.step();
      // A shake passes through its resting place, so a single frame could show no movement. The
      // largest distance and opacity over 30 frames are kept instead.
      moved = std::max(moved, std::abs(card.uiRect()->offset.x - cardX));
      // Checked on each frame: the picture has to move by the same amount as its card, or the two
      // would come apart during the shake.
      EXPECT_FLOAT_EQ(picture.uiRect()->offset.x - pictureX, card.uiRect()->offset.x - cardX);
      shown = std::max(shown, fresh.find("ShopNotEnoughCoins")->label()->color.a);
    }
    // One comparison covers both rounds: with motion the card must move more than 2 units, with
    // reduced motion it must not. The message has to appear in either case.
    EXPECT_EQ(moved > 2, !reduced) << moved;
    EXPECT_GT(shown, 0.9f);
    EXPECT_EQ(fresh.find("ShopNotEnoughCoins")->label()->text, "Not enough coins");
    EXPECT_EQ(fresh.find("ShopRefusedSound")->audio()->plays, 1u);
    fresh.stepSeconds(2);
    EXPECT_FLOAT_EQ(card.uiRect()->offset.x, cardX);
    EXPECT_EQ(fresh.find("ShopNotEnoughCoins")->label()->color.a, 0);
    // A press the coins can pay is no refusal.
    ASSERT_TRUE(fresh.press("BuyLifeKey"));
    fresh.step(10);
    // -1 means that no card is refused. Ten frames are given so that a wrongly started refusal
    // would have shown.
    EXPECT_EQ(fresh.behaviour<ShopGuide>()->refused, -1);
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 35);
  }
}

TEST_F(MenuGuides, TheGallerySaysHowALockedItemComesAndShowsTheCharacterInTheHatOnShow) {
  open("100000000010000000.0", "1000.0");  // level 27: character 1 comes with it
  ASSERT_TRUE(h.press("Gallery"));
  h.step();
  // The rows depend on their order, because each press moves on from where the last one stopped.
  // The first three walk through the characters with hat 0, the next three through the hats with
  // character 3 still on show. An empty text means that the item is unlocked.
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
  // The preview dresses the character on show in the hat on show even though neither is owned.
  EXPECT_EQ(h.find("CharacterWornHat")->image()->art, "hat_3");
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("HatUnlock"), "Купите в магазине");
  h.localization->changeLanguage("en");

  // Choose on a locked item says why, and the gallery shows item 0 again.
  ASSERT_TRUE(h.press("Choose"));
  h.step();
  EXPECT_EQ(text("ChooseAnswer"), "Locked: Buy it in the shop");
  EXPECT_EQ(h.find("GalleryChosenSound")->audio()->plays, 0u);
  // A refused choice also resets the selection, so the hat disappears with it: hat 0 is no hat.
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
  // The sound has played once in total, so the earlier refusal stayed silent and only the
  // confirmation was heard.
  EXPECT_EQ(h.find("GalleryChosenSound")->audio()->plays, 1u);
  EXPECT_GT(h.find("ChooseAnswer")->label()->color.a, 0.9f);
}

TEST_F(MenuGuides, TheControlArrowsLookOffAtTheirEndsAndReducedMotionShowsOnItsButton) {
  open();
  ASSERT_TRUE(h.press("Settings"));
  h.step();
  // Half opacity is the dividing line, so the test does not depend on the exact value used for a
  // faded arrow.
  auto faded = [&](const char* arrow) { return h.find(arrow)->image()->color.a < 0.5f; };
  EXPECT_TRUE(faded("SettingsControlLeft"));  // swipe: nothing further left
  EXPECT_FALSE(faded("SettingsControlRight"));
  ASSERT_TRUE(h.press("SettingsControlRight"));
  h.step();
  EXPECT_FALSE(faded("SettingsControlLeft"));
  EXPECT_TRUE(faded("SettingsControlRight"));  // tilt: the last
  // The language arrows go round: never faded.
  for (int i = 0; i < 3; ++i) {
    // Looked at before each press, so several positions in the list are covered, not just the
    // first.
    EXPECT_FALSE(faded("SettingsLanguageLeft"));
    EXPECT_FALSE(faded("SettingsLanguageRight"));
    ASSERT_TRUE(h.press("SettingsLanguageRight"));
    h.step();
  }
  // The tick and its box are pieces of the button.
  GameObject& motion = *h.find("SettingsReducedMotion");
  // As children of the button the pieces belong to it and move with it, rather than lying beside
  // it in the panel.
  for (const char* piece : {"ReducedMotionBox", "ReducedMotionCheck"})
    EXPECT_EQ(h.find(piece)->transform().parent(), &motion) << piece;
  EXPECT_FALSE(h.find("ReducedMotionCheck")->activeInHierarchy());
  ASSERT_TRUE(h.press("SettingsReducedMotion"));
  h.step();
  EXPECT_TRUE(h.find("ReducedMotionCheck")->activeInHierarchy());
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
  // The short caption still exists and holds its text; only its opacity keeps it off the screen,
  // so the title is the one to read.
  EXPECT_EQ(alpha("Badge5lvlCaption"), 0);  // the short one is not drawn
  h.localization->changeLanguage("ru");
  EXPECT_EQ(text("Badge100lvlTitle"), "Уровень 100");
  EXPECT_EQ(text("Badge100000scoreTitle"), "100 000 очков");
  h.localization->changeLanguage("zh-CN");
  EXPECT_EQ(text("Badge100000scoreTitle"), "100,000 分");
  h.localization->changeLanguage("en");
}

TEST(SocialLinks, AShareLinkSetEmptyIsNotShownAndTheOthersCloseUp) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  // Set before the start, so that the menu is built with the link already empty.
  h.settings.set(settings_keys::linkVk, "");
  h.start(1);
  h.step();
  ASSERT_TRUE(h.press("Social"));
  h.step();
  EXPECT_FALSE(h.find("ShareVK")->activeInHierarchy());
  float sum = 0;
  for (const char* b : {"ShareFacebook", "ShareGooglePlus", "ShareTwitter"}) {
    ASSERT_TRUE(h.find(b)->activeInHierarchy()) << b;
    // Offsets that sum to zero mean a row balanced around the middle, for example -d, 0 and d. If
    // the hidden button had kept its place at one end, the remaining three would lean to the other
    // side and the sum would not be zero.
    sum += h.find(b)->uiRect()->offset.x;
  }
  EXPECT_FLOAT_EQ(sum, 0);  // centred
  EXPECT_TRUE(h.find("WebSite")->activeInHierarchy());
}

}  // namespace
}  // namespace vortiga
