#include "scenes/play_field/play_field.h"

#include "scenes/presentation.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildPlayField(Scene& s) {
  PlayField field{s};
  buildBackdrop(field);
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
  buildFeedback(field);
  buildFrameTimeOverlay(s);
  bindDeathButtons(field);
  bindPlayControls(field);
}

}  // namespace vortiga
