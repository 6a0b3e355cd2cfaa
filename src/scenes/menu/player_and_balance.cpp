// The player on the menu: the chosen character wearing its hat left of Play,
// the coins, the best score and the level right of it, and the badge on the
// Wheel control while a spin can be had.
#include "presentation/menu_player.h"

#include "ads/admob.h"
#include "player/character_select_in_game.h"
#include "player/hat_spawn.h"
#include "presentation/localized_format.h"
#include "scenes/menu/menu.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {
constexpr float kCloudX = -400, kCloudY = 0, kCloudW = 230;
constexpr float kStatsX = 400;
}  // namespace

UiRect hatOn(const UiRect& cloud, int order) {
  const Vec2 size = CharacterSelectInGame::characterSize;
  const float k = cloud.size.x / size.x;  // reference pixels a world unit
  return ui::rect(cloud.anchor.x, cloud.anchor.y, cloud.offset.x + HatSpawn::hatAnchor.x * k,
                  cloud.offset.y + HatSpawn::hatAnchor.y * k, HatSpawn::hatSize.x * k,
                  HatSpawn::hatSize.y * k, order);
}

void buildMenuPlayer(Menu& menu) {
  Scene& s = menu.scene;
  GameObject& o = s.createObject("MenuPlayer");
  auto& player = o.addBehaviour<MenuPlayer>();
  for (const char* art : CharacterSelectInGame::characterArt) player.characterArt.emplace_back(art);
  const Vec2 size = CharacterSelectInGame::characterSize;
  const UiRect cloud =
      ui::rect(0.5f, 0.5f, kCloudX, kCloudY, kCloudW, kCloudW * size.y / size.x, 1);
  player.character = ui::image(s, "PlayerCharacter", cloud, "cloud_player");
  player.hat = ui::image(s, "PlayerHat", hatOn(cloud, 2), "no_hat");

  ui::image(s, "PlayerCoin", ui::rect(0.5f, 0.5f, kStatsX - 90, 70, 44, 44, 1), "coin");
  GameObject& coins =
      ui::label(s, "PlayerCoins", ui::rect(0.5f, 0.5f, kStatsX + 30, 70, 180, 50, 1), "0", 36,
                {1, 0.88f, 0.35f, 1});
  coins.label()->align = TextAlign::Left;
  player.coinsText = coins;
  GameObject& best =
      ui::label(s, "PlayerBest", ui::rect(0.5f, 0.5f, kStatsX, 0, 300, 46, 1), "", 30);
  best.addBehaviour<LocalizedFormat>();
  player.bestText = best;
  GameObject& level =
      ui::label(s, "PlayerLevel", ui::rect(0.5f, 0.5f, kStatsX, -60, 300, 46, 1), "", 30);
  level.addBehaviour<LocalizedFormat>();
  player.levelText = level;

  // The badge sits on the Wheel control's top right corner, a piece of it.
  if (GameObject* wheel = s.find("Wheel"); wheel && wheel->uiRect()) {
    const UiRect& r = *wheel->uiRect();
    GameObject& badge =
        ui::under(*wheel, ui::image(s, "WheelBadge",
                                    ui::rect(r.anchor.x, r.anchor.y, r.offset.x + r.size.x / 2 - 14,
                                             r.offset.y + r.size.y / 2 - 10, 34, 34, r.order + 1),
                                    "spin_badge"));
    badge.setActive(false);
    player.wheelBadge = badge;
  }
  player.rewarded = s.findBehaviour<AdmobRewarded>();
}

}  // namespace vortiga
