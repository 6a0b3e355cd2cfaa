#pragma once
// The play field (scene 2), built piece by piece, one file per piece. The pieces
// run in a fixed order, since the order objects are made is the order their
// behaviours start and update; each piece fills in what later ones bind to.
#include "platform/engine/scene.h"

namespace vortiga {

class AudioManager;
class BossHpSlider;
class ControllerCharacter;
class EventManager;
class Key;
class ProgressBar;
class level;
class score;

struct PlayField {
  Scene& scene;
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
  score* points = nullptr;  // score
};

// In the order buildPlayField runs them.
void buildSound(PlayField& field);         // sound.cpp: the effect players and the music
void buildHud(PlayField& field);           // hud.cpp: level, skill bar, boss bar
void buildCloud(PlayField& field);         // cloud.cpp: the player's cloud and its ice
void buildDeathButtons(PlayField& field);  // death_buttons.cpp: the bus, Again, Menu, Key
void buildDebugControl(PlayField& field);  // debug_control.cpp
void buildTutorial(PlayField& field);      // tutorial.cpp: the hand and its helper
void buildHazards(PlayField& field);       // hazards.cpp: who touches whom, the templates
void buildSpawners(PlayField& field);      // spawners.cpp
void buildBorders(PlayField& field);       // borders.cpp
void buildScore(PlayField& field);         // score.cpp
void buildPauseMenu(PlayField& field);     // pause_menu.cpp
// Binds the death buttons once everything they call exists (death_buttons.cpp).
void bindDeathButtons(PlayField& field);

}  // namespace vortiga
