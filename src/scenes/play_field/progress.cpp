// The play field's progress: the experience bar under the level with its
// level-up cloud, the coins of the run, and the level-up notice. Again and Exit
// store all three (death_buttons.cpp); the behaviours also store them when the
// field goes.
#include "core/achievements.h"
#include "core/exp.h"
#include "core/level.h"
#include "economy/coins.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

RunProgress buildProgress(Scene& s, level& lvl) {
  // The bar beside the level, over its dim track, and the cloud at its end that jumps when a level
  // is gained.
  ui::image(s, "ExpTrack", ui::rect(0, 1, 310, -40, 220, 18), "bar", {0.2f, 0.25f, 0.4f, 0.45f});
  GameObject& bar =
      ui::image(s, "ExpBar", ui::rect(0, 1, 310, -40, 220, 18), "bar", {0.55f, 0.95f, 0.6f, 1});
  bar.image()->filled = true;
  bar.image()->setFillAmount(0);
  GameObject& cloud =
      ui::image(s, "LevelUpCloud", ui::rect(0, 1, 450, -38, 56, 40), "friend_cloud");
  cloud.addAnimator();

  // The coins of the run, under the cloud's health.
  GameObject& coinIcon = ui::image(s, "CoinIcon", ui::rect(0, 1, 40, -152, 34, 34), "coin");
  GameObject& coinsLabel = ui::label(s, "CoinsText", ui::rect(0, 1, 120, -152, 120, 40), "0", 28);
  coinsLabel.label()->align = TextAlign::Left;
  auto& coins = s.createObject("Coins").addBehaviour<Coins>();
  coins.Text = coinsLabel;

  // Made after the level (hud.cpp), so it starts after it and copies a loaded level.
  auto& experience = s.createObject("Exp").addBehaviour<exp>();
  experience.image = bar;
  experience.levelUpCloud = cloud;
  experience.lvlScript = lvl;
  experience.coinsScript = Ref<Behaviour>(coins);
  lvl.expScript = experience;

  // The notice over the field, above the death screen's scores.
  GameObject& backdrop = ui::panel(s, "NoticeBackground", ui::rect(0.5f, 0.87f, 0, 0, 520, 80, 30));
  GameObject& noticeText = ui::label(s, "NoticeText", ui::rect(0.5f, 0.87f, 0, 0, 500, 60, 31), "",
                                     38, {1, 0.9f, 0.4f, 1});
  auto& notice = s.createObject("Achievements").addBehaviour<Achievements>();
  notice.text = noticeText;
  notice.background = backdrop;
  notice.textObject = noticeText;
  notice.levelScript = lvl;
  backdrop.setActive(false);
  noticeText.setActive(false);

  return {experience, coins, coinIcon, coinsLabel};
}

}  // namespace vortiga
