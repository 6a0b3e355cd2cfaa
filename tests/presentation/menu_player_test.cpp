// The player on the menu: the chosen character in its hat, the coins, the best
// score and the level, and the badge on Wheel.
#include "presentation/menu_player.h"

#include <gtest/gtest.h>

#include "economy/roulette.h"
#include "menu_guides.h"
#include "platform/services/localization.h"

namespace vortiga {
namespace {

TEST_F(MenuGuides, TheMenuShowsTheChosenCharacterInItsHatAndThePlayersFiguresInEachLanguage) {
  open();
  EXPECT_EQ(h.find("PlayerCharacter")->image()->art, "cloud_sun");
  ASSERT_TRUE(h.find("PlayerHat")->activeInHierarchy());
  EXPECT_EQ(h.find("PlayerHat")->image()->art, "hat_10");
  EXPECT_EQ(text("PlayerCoins"), "777");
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
  EXPECT_EQ(text("PlayerCoins"), "727");
}

TEST_F(MenuGuides, AHatNotOwnedOrNoneShowsTheCloudBareAndCharacterZeroStandsInForOneNotOwned) {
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

}  // namespace
}  // namespace vortiga
