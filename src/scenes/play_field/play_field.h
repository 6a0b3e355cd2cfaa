#pragma once
// The play field (scene 2), built piece by piece, one file per piece. The pieces
// run in a fixed order, since the order objects are made is the order their
// behaviours start and update. Each piece takes what it binds to as parameters
// and returns what it made, so a piece cannot be called before what it needs:
// the declarations below, in the order buildPlayField runs them, read as the
// field's wiring. A piece with many needs takes them in a struct of its own,
// whose references must all be given.
#include <array>

#include "platform/engine/scene.h"
#include "scenes/presentation.h"

namespace vortiga {

class AudioManager;
class BossControl;
class BossHpSlider;
class CharacterSelectInGame;
class Coins;
class ControllerCharacter;
class DeathScreen;
class EventManager;
class Key;
class PlayControls;
class ProgressBar;
class Settings;
class SpawnManager;
class debug;
class exp;
class level;
class score;
class skillFastStart;

// Whether the diagnostic controls show: the setting "debug.controls" (--debug).
bool debugControlsEnabled(const Settings& settings);

// The four characters riding on the cloud, in character order, each made.
using Riders = std::array<GameObject*, 4>;

// backdrop.cpp: the sky, its pictures and shadow (Again changes them).
Backgrounds buildBackdrop(Scene& s);

// sound_players.cpp: the effect players and the music.
AudioManager& buildSound(Scene& s);

// hud.cpp: the level, the skill charge bar, the boss's health bar.
struct Hud {
  level& levelScript;
  ProgressBar& progress;
  BossHpSlider& bossSlider;
};
Hud buildHud(Scene& s);

// progress.cpp: experience, the run's coins, the level-up notice; all three
// follow the level.
struct RunProgress {
  exp& experience;
  Coins& coins;
  GameObject& coinIcon;
  GameObject& coinsText;  // the coins' own label
};
RunProgress buildProgress(Scene& s, level& levelScript);

// cloud.cpp: the player's cloud, its ice, its controller and its health; the
// controller reads both bars and plays the hit sound.
struct PlayerCloud {
  GameObject& cloud;
  ControllerCharacter& controller;
};
PlayerCloud buildCloud(Scene& s, ProgressBar& progress, AudioManager& audio,
                       BossHpSlider& bossSlider);

// character.cpp: the characters riding on the cloud, the chooser that shows
// the chosen one, and the hats.
struct Characters {
  CharacterSelectInGame& select;  // the skills add each character's button
  Riders riders;
};
Characters buildCharacter(Scene& s, GameObject& cloud);

// death_buttons.cpp: the bus and Again, Menu and Key, hidden while a run goes
// on; bound by bindDeathButtons once what they call exists.
struct DeathButtons {
  EventManager& events;
  GameObject& again;
  GameObject& exit;
  GameObject& keyButton;
  Key& key;
};
DeathButtons buildDeathButtons(Scene& s, level& levelScript);

// debug_control.cpp: the diagnostic control that ends the run (--debug only).
debug& buildDebugControl(Scene& s);

// tutorial.cpp: the tutorial hand, with its text below it, and its helper.
GameObject& buildTutorial(Scene& s);

// hazards.cpp: which layers touch, and the templates the spawners release.
struct HazardTemplates {
  const Prefab& toxic;
  const Prefab& rain;
  const Prefab& snow;
  const Prefab& friendCloud;
  const Prefab& lightning;
  const Prefab& friendlyLightning;  // the shot skill's bolt
};
HazardTemplates buildHazards(Scene& s);

// spawners.cpp: the hazard spawner (the boss fight holds it back) and the
// friendly clouds' spawner.
SpawnManager& buildSpawners(Scene& s, const HazardTemplates& templates);

// borders.cpp: the borders that take objects off the field.
void buildBorders(Scene& s);

// score_label.cpp: the run's score.
score& buildScore(Scene& s);

// pause_panel.cpp: the pause menu, its panel with Resume (returned) and the
// pause control; it holds back while Again shows.
GameObject& buildPauseMenu(Scene& s, score& points, GameObject& againButton);

// death_cover.cpp: the dim cover with the run's and the best score, shown with
// the death buttons; it hides the tutorial hand meanwhile.
struct DeathCover {
  GameObject& dim;
  DeathScreen& screen;
};
DeathCover buildDeathScreen(Scene& s, const DeathButtons& buttons, score& points,
                            GameObject& tutorialHand);

// skills.cpp: each character's skill, its effects and allies, the skill
// buttons and the play controls that hold them still while the run is halted.
struct SkillNeeds {
  const PlayerCloud& player;
  const Characters& characters;
  ProgressBar& progress;
  AudioManager& audio;
  const Prefab& friendlyLightning;
  GameObject& againButton;
  GameObject& pausePanel;
  debug& diagnostic;
};
struct SkillControls {
  PlayControls& controls;
  std::array<GameObject*, 4> buttons;  // in character order, each made
};
SkillControls buildSkills(Scene& s, const SkillNeeds& needs);

// fast_start.cpp: the fast-start button and count; the play controls call it.
struct FastStart {
  GameObject& button;
  skillFastStart& fastStart;
};
FastStart buildFastStart(Scene& s, PlayControls& controls);

// boss.cpp: both forms, their bolts, the warning and the camera; the fight
// drives the boss's bar, plays the boss's sound and holds the hazard spawner.
struct BossFight {
  BossControl& control;
  GameObject& look;  // the boss's picture
};
BossFight buildBoss(Scene& s, BossHpSlider& bossSlider, AudioManager& audio,
                    SpawnManager& hazardSpawner);

// death_interstitial.cpp: the interstitial at every third death.
void buildAds(Scene& s);

// feedback.cpp: how the field answers: hurt faces, bursts, the flash, flying
// coins, the fast start's trail and mark, the run's summary, a beaten boss.
struct FeedbackNeeds {
  const PlayerCloud& player;
  const Riders& faces;
  const RunProgress& progress;
  level& levelScript;
  score& points;
  skillFastStart& fastStart;
  const DeathCover& deathCover;
  GameObject& bossLook;
};
void buildFeedback(Scene& s, const FeedbackNeeds& needs);

// death_buttons.cpp: binds the death buttons once everything they call exists.
struct DeathButtonCalls {
  BossControl& boss;
  score& points;
  const RunProgress& progress;
  level& levelScript;
  const Backgrounds& sky;
};
void bindDeathButtons(Scene& s, const DeathButtons& buttons, const DeathButtonCalls& calls);

// skills.cpp: binds the skill, fast-start and diagnostic controls.
void bindPlayControls(const SkillControls& skills, GameObject& fastStartButton, debug& diagnostic);

}  // namespace vortiga
