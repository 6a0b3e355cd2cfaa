#pragma once
// The play field (scene 2), built piece by piece, one file per piece. The pieces
// run in a fixed order, since the order objects are made is the order their
// behaviours start and update; each piece fills in what later ones bind to.
#include "platform/engine/scene.h"

namespace vortiga {

class AudioManager;
class BackgroundChange;
class BossControl;
class BossHpSlider;
class ChangeBackground;
class ControllerCharacter;
class DeathScreen;
class EventManager;
class Key;
class ProgressBar;
class CharacterSelectInGame;
class Coins;
class exp;
class level;
class score;
class debug;
class PlayControls;
class skillFastStart;
class Settings;
class SpawnManager;

struct PlayField {
  Scene& scene;
  BackgroundChange* backgrounds = nullptr;    // backdrop
  ChangeBackground* skyColours = nullptr;     // backdrop
  AudioManager* audio = nullptr;              // sound
  level* levelScript = nullptr;               // hud
  ProgressBar* progress = nullptr;            // hud
  BossHpSlider* bossSlider = nullptr;         // hud
  ControllerCharacter* controller = nullptr;  // cloud
  EventManager* events = nullptr;             // death buttons
  GameObject* againButton = nullptr;          // death buttons
  GameObject* exitButton = nullptr;           // death buttons
  GameObject* keyButton = nullptr;            // death buttons
  Key* key = nullptr;                         // death buttons
  const Prefab* toxic = nullptr;              // hazards
  const Prefab* rain = nullptr;
  const Prefab* snow = nullptr;
  const Prefab* friendCloud = nullptr;
  const Prefab* lightning = nullptr;
  score* points = nullptr;                           // score
  GameObject* cloud = nullptr;                       // cloud
  debug* diagnostic = nullptr;                       // debug control
  const Prefab* friendlyLightning = nullptr;         // hazards
  SpawnManager* hazardSpawner = nullptr;             // spawners
  GameObject* pausePanel = nullptr;                  // pause menu
  PlayControls* controls = nullptr;                  // skills
  GameObject* skillButtons[4] = {};                  // skills, in character order
  GameObject* fastStartButton = nullptr;             // fast start
  skillFastStart* fastStart = nullptr;               // fast start
  BossControl* boss = nullptr;                       // boss
  GameObject* characters[4] = {};                    // character, in character order
  CharacterSelectInGame* characterSelect = nullptr;  // character
  exp* experience = nullptr;                         // progress
  Coins* coins = nullptr;                            // progress
  GameObject* coinIcon = nullptr;                    // progress
  GameObject* coinsText = nullptr;                   // progress
  GameObject* tutorialHand = nullptr;                // tutorial, with its text below it
  GameObject* deathDim = nullptr;                    // death screen
  DeathScreen* deathScreen = nullptr;                // death screen
  GameObject* bossLook = nullptr;                    // boss: the boss's picture
};

// Whether the diagnostic controls show: the setting "debug.controls" (--debug).
bool debugControlsEnabled(const Settings& settings);

// In the order buildPlayField runs them.
void buildBackdrop(PlayField& field);      // backdrop.cpp: the sky, its pictures and shadow
void buildSound(PlayField& field);         // sound_players.cpp: the effect players and the music
void buildHud(PlayField& field);           // hud.cpp: level, skill bar, boss bar
void buildProgress(PlayField& field);      // progress.cpp: experience, run coins, level-up notice
void buildCloud(PlayField& field);         // cloud.cpp: the player's cloud and its ice
void buildCharacter(PlayField& field);     // character.cpp: the characters and the chosen hat
void buildDeathButtons(PlayField& field);  // death_buttons.cpp: the bus, Again, Menu, Key
void buildDebugControl(PlayField& field);  // debug_control.cpp
void buildTutorial(PlayField& field);      // tutorial.cpp: the hand and its helper
void buildHazards(PlayField& field);       // hazards.cpp: who touches whom, the templates
void buildSpawners(PlayField& field);      // spawners.cpp
void buildBorders(PlayField& field);       // borders.cpp
void buildScore(PlayField& field);         // score_label.cpp
void buildPauseMenu(PlayField& field);     // pause_panel.cpp
void buildDeathScreen(PlayField& field);   // death_cover.cpp: the dim cover and the scores
void buildSkills(PlayField& field);        // skills.cpp: characters, skill buttons, effects, allies
void buildFastStart(PlayField& field);     // fast_start.cpp: the fast-start button and count
void buildBoss(PlayField& field);          // boss.cpp: both forms, bolts, warning, camera
void buildAds(PlayField& field);           // death_interstitial.cpp: every third death
// feedback.cpp: how the field answers: hurt faces, bursts, the flash, flying
// coins, the fast start's trail and mark, the run's summary, a beaten boss.
void buildFeedback(PlayField& field);
// Binds the death buttons once everything they call exists (death_buttons.cpp).
void bindDeathButtons(PlayField& field);
// Binds the skill, fast-start and diagnostic controls (skills.cpp).
void bindPlayControls(PlayField& field);

}  // namespace vortiga
