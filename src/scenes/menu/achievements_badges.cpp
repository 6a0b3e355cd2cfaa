// The achievements panel: six badges, dimmed until earned, and a caption of
// the best score and the level.
#include "presentation/achievements_panel.h"
#include "presentation/localized_format.h"
#include "presentation/localized_score_and_level.h"
#include "presentation/localized_text_with_param.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/ui.h"

namespace vortiga {

void buildAchievementsPanel(Menu& menu) {
  Scene& s = menu.scene;
  const ui::Panel p = ui::panel(s, "Achievements", "Achievements");
  ui::openControl(s, "Achievements", ui::menuSlot(4), "Achievements", p);
  // On the panel's root, so it starts before the caption below reads it.
  auto& panel = p.root.addBehaviour<AchievementsPanel>();

  struct Badge {
    const char* name;
    const char* param;
    const char* key;
    const char* art;      // each badge its own picture
    const char* caption;  // its caption as words: "Level 5", "10,000 points"
    int number;
    ObjectRef AchievementsPanel::*field;
  };
  const Badge badges[] = {
      {"Badge5lvl", "5", "LevelsBadge", "badge_level5", "LevelNumber", 5,
       &AchievementsPanel::achivement5lvl},
      {"Badge25lvl", "25", "LevelsBadge", "badge_level25", "LevelNumber", 25,
       &AchievementsPanel::achivement25lvl},
      {"Badge50lvl", "50", "LevelsBadge", "badge_level50", "LevelNumber", 50,
       &AchievementsPanel::achivement50lvl},
      {"Badge100lvl", "100", "LevelsBadge", "badge_level100", "LevelNumber", 100,
       &AchievementsPanel::achivement100lvl},
      {"Badge10000score", "10000", "PointsBadge", "badge_points10000", "PointsNumber", 10000,
       &AchievementsPanel::achivement10000score},
      {"Badge100000score", "100000", "PointsBadge", "badge_points100000", "PointsNumber", 100000,
       &AchievementsPanel::achivement100000score},
  };
  for (int i = 0; i < 6; ++i) {
    const Badge& b = badges[i];
    const float x = (static_cast<float>(i % 3) - 1) * 300;
    const float y = i < 3 ? 110 : -85;
    GameObject& image = p.adopt(ui::image(
        s, b.name, ui::rect(0.5f, 0.5f, x, y, 120, 120, ui::kPanelContent), b.art, {1, 1, 1, 1}));
    panel.*b.field = image;
    // The short caption ("5 lvl") is kept, undrawn, for what reads it; the
    // badge shows its caption in words.
    GameObject& label = p.adopt(ui::label(
        s, std::string(b.name) + "Caption",
        ui::rect(0.5f, 0.5f, x, y - 82, 260, 40, ui::kPanelContent), b.param, 28, {1, 1, 1, 0}));
    auto& text = label.addBehaviour<LocalizedTextWithParam>();
    text.localizedKey = b.key;
    text.textParam = b.param;
    GameObject& words =
        p.adopt(ui::label(s, std::string(b.name) + "Title",
                          ui::rect(0.5f, 0.5f, x, y - 82, 260, 40, ui::kPanelContent), "", 28));
    words.addBehaviour<LocalizedFormat>().set(b.caption, b.number);
  }

  GameObject& caption = p.adopt(ui::label(
      s, "ScoreAndLevel", ui::rect(0.5f, 0.5f, 0, -240, 900, 50, ui::kPanelContent), "", 32));
  auto& scoreAndLevel = caption.addBehaviour<LocalizedScoreAndLevel>();
  scoreAndLevel.localizedKeyScore = "BestScore";
  scoreAndLevel.localizedKeyLevel = "LevelCaption";
  scoreAndLevel.achievementsPanelScript = panel;
  panel.textScoreAndLevel = caption;
}

}  // namespace vortiga
