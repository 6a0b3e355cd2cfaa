// The play field's heads-up display: the player's level, the skill charge bar
// and the boss's health bar.
#include "core/level.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/progress_bar.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

Hud buildHud(Scene& s) {
  // The player's level (the analytics of Exit report it), after a caption that
  // says what the number is.
  GameObject& caption = ui::localized(
      ui::label(s, "LevelCaption", ui::rect(0, 1, 62, -40, 110, 50), "Level", 26), "LevelCaption");
  caption.label()->align = TextAlign::Right;
  auto& levelObject = ui::label(s, "Level", ui::rect(0, 1, 150, -40, 60, 50), "1", 30);
  levelObject.label()->align = TextAlign::Left;
  auto& lvl = levelObject.addBehaviour<level>();

  // The skill charge bar over its dim track.
  ui::image(s, "ProgressTrack", ui::rect(0.5f, 0, 0, 40, 300, 24), "bar",
            {0.2f, 0.25f, 0.4f, 0.45f});
  auto& bar =
      ui::image(s, "ProgressBar", ui::rect(0.5f, 0, 0, 40, 300, 24), "bar", {1, 0.85f, 0.3f, 1});
  bar.image()->filled = true;
  bar.image()->setFillAmount(0);
  auto& progress = bar.addBehaviour<ProgressBar>();
  progress.image = bar;

  // The boss's health bar, shown while a boss is on: over the boss at the right
  // edge, apart from the experience bar's row.
  auto& bossBar = s.createObject("BossHpSlider");
  bossBar.setUiRect(ui::rect(1, 0.5f, -300, 150, 260, 22));
  bossBar.addSlider().setValueWithoutNotify(1);
  auto& bossSlider = bossBar.addBehaviour<BossHpSlider>();
  bossSlider.slider = bossBar;
  bossBar.setActive(false);
  return {lvl, progress, bossSlider};
}

}  // namespace vortiga
