#include "scenes/play_field/play_field.h"

#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildPlayField(Scene& s) {
  ui::image(s, "Background", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, -10), "sky",
            {0.45f, 0.65f, 0.95f, 1});
  PlayField field{s};
  buildSound(field);
  buildHud(field);
  buildProgress(field);
  buildCloud(field);
  buildCharacter(field);
  buildDeathButtons(field);
  buildDebugControl(field);
  buildTutorial(field);
  buildHazards(field);
  buildSpawners(field);
  buildBorders(field);
  buildScore(field);
  buildPauseMenu(field);
  buildDeathScreen(field);
  buildSkills(field);
  buildFastStart(field);
  buildBoss(field);
  buildAds(field);
  bindDeathButtons(field);
  bindPlayControls(field);
}

}  // namespace vortiga
