/*
 * Assembles the play field in one pass over the scene, keeping what each piece returns in a local
 * and handing it to the pieces that need it. Controls that depend on later pieces are made early
 * and bound at the end, which breaks the circles between them. The locals are only bundles of
 * references and pointers, so the field itself lives on in the scene after the pass.
 */
#include "scenes/play_field/play_field.h"

#include "scenes/presentation.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildPlayField(Scene& s) {
  const Backgrounds sky = buildBackdrop(s);
  AudioManager& audio = buildSound(s);
  const Hud hud = buildHud(s);
  const RunProgress progress = buildProgress(s, hud.levelScript);
  const PlayerCloud player = buildCloud(s, hud.progress, audio, hud.bossSlider);
  const Characters characters = buildCharacter(s, player.cloud);
  const DeathButtons deathButtons = buildDeathButtons(s, hud.levelScript);
  debug& diagnostic = buildDebugControl(s);
  GameObject& tutorialHand = buildTutorial(s);
  const HazardTemplates templates = buildHazards(s);
  SpawnManager& hazardSpawner = buildSpawners(s, templates);
  buildBorders(s);
  score& points = buildScore(s);
  // Needs Again from the death buttons, although Again has no calls bound yet.
  GameObject& pausePanel = buildPauseMenu(s, points, deathButtons.again);
  const DeathCover deathCover = buildDeathScreen(s, deathButtons, points, tutorialHand);
  // Skills come after the pause panel and the diagnostic control because the play controls hold
  // references to both; the fast start then needs those controls.
  const SkillControls skills = buildSkills(s, {.player = player,
                                               .characters = characters,
                                               .progress = hud.progress,
                                               .audio = audio,
                                               .friendlyLightning = templates.friendlyLightning,
                                               .againButton = deathButtons.again,
                                               .pausePanel = pausePanel,
                                               .diagnostic = diagnostic});
  const FastStart fastStart = buildFastStart(s, skills.controls);
  const BossFight boss = buildBoss(s, hud.bossSlider, audio, hazardSpawner);
  buildAds(s);
  // This struct refers to locals such as player and deathCover, which end with this function. A
  // callback that outlives the call must take the scene objects inside them, not the struct.
  buildFeedback(s, {.player = player,
                    .faces = characters.riders,
                    .progress = progress,
                    .levelScript = hud.levelScript,
                    .points = points,
                    .fastStart = fastStart.fastStart,
                    .deathCover = deathCover,
                    .bossLook = boss.look});
  buildFrameTimeOverlay(s);
  bindDeathButtons(s, deathButtons,
                   {.boss = boss.control,
                    .points = points,
                    .progress = progress,
                    .levelScript = hud.levelScript,
                    .sky = sky});
  // Comes last because the fast-start button is made from the play controls, while its click calls
  // back into them.
  bindPlayControls(skills, fastStart.button, diagnostic);
}

}  // namespace vortiga
