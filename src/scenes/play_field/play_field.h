#pragma once
// The play field (scene 2), built piece by piece, one file per piece. The pieces
// run in a fixed order, since the order objects are made is the order their
// behaviours start and update. Each piece takes what it binds to as parameters
// and returns what it made, so a piece cannot be called before what it needs.
#include <array>

#include "platform/engine/scene.h"
#include "scenes/presentation.h"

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

// What the pieces from the hazards on still read of the earlier ones.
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

// backdrop.cpp: the sky, its pictures and shadow.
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

// character.cpp: the four characters riding on the cloud, the chooser that
// shows the chosen one, and the hats.
struct Characters {
  CharacterSelectInGame& select;      // the skills add each character's button
  std::array<GameObject*, 4> riders;  // in character order, each made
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

void buildHazards(PlayField& field);      // hazards.cpp: who touches whom, the templates
void buildSpawners(PlayField& field);     // spawners.cpp
void buildBorders(PlayField& field);      // borders.cpp
void buildScore(PlayField& field);        // score_label.cpp
void buildPauseMenu(PlayField& field);    // pause_panel.cpp
void buildDeathScreen(PlayField& field);  // death_cover.cpp: the dim cover and the scores
void buildSkills(PlayField& field);       // skills.cpp: characters, skill buttons, effects, allies
void buildFastStart(PlayField& field);    // fast_start.cpp: the fast-start button and count
void buildBoss(PlayField& field);         // boss.cpp: both forms, bolts, warning, camera
void buildAds(PlayField& field);          // death_interstitial.cpp: every third death
// feedback.cpp: how the field answers: hurt faces, bursts, the flash, flying
// coins, the fast start's trail and mark, the run's summary, a beaten boss.
void buildFeedback(PlayField& field);
// Binds the death buttons once everything they call exists (death_buttons.cpp).
void bindDeathButtons(PlayField& field);
// Binds the skill, fast-start and diagnostic controls (skills.cpp).
void bindPlayControls(PlayField& field);

}  // namespace vortiga
