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

  PlayField field{s};
  field.backgrounds = &sky.pictures;
  field.skyColours = &sky.colours;
  field.audio = &audio;
  field.levelScript = &hud.levelScript;
  field.progress = &hud.progress;
  field.bossSlider = &hud.bossSlider;
  field.experience = &progress.experience;
  field.coins = &progress.coins;
  field.coinIcon = &progress.coinIcon;
  field.coinsText = &progress.coinsText;
  field.cloud = &player.cloud;
  field.controller = &player.controller;
  field.characterSelect = &characters.select;
  for (std::size_t i = 0; i < characters.riders.size(); ++i)
    field.characters[i] = characters.riders[i];
  field.events = &deathButtons.events;
  field.againButton = &deathButtons.again;
  field.exitButton = &deathButtons.exit;
  field.keyButton = &deathButtons.keyButton;
  field.key = &deathButtons.key;
  field.diagnostic = &diagnostic;
  field.tutorialHand = &tutorialHand;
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
