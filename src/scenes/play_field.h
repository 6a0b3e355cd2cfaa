#pragma once
// What the play field's spine gives the rest of its build: the objects that
// later pieces bind to (the death buttons, the cloud, the bus).
#include "platform/engine/scene.h"

namespace vortiga {

class EventManager;
class ControllerCharacter;
class AudioManager;
class level;
class ProgressBar;
class BossHpSlider;
class SpawnManager;
class PlayControlGuard;
class Settings;

struct PlayField {
  Scene& scene;
  EventManager& events;
  ControllerCharacter& controller;
  AudioManager& audio;
  level& levelScript;
  GameObject& againButton;
  GameObject& exitButton;
  GameObject& keyButton;
  ProgressBar* progress = nullptr;  // the skill charge bar
  GameObject* cloud = nullptr;
  BossHpSlider* bossSlider = nullptr;
  PlayControlGuard* guard = nullptr;  // keeps the skill, fast-start and diagnostic controls still
  GameObject* pausePanel = nullptr;     // set by the hazards' build
  SpawnManager* hazardSpawner = nullptr;  // likewise
};

// Whether the diagnostic controls show: the setting "debug.controls" (--debug).
bool debugControlsEnabled(const Settings& settings);

// Hazards, spawners, borders, the score and the pause menu.
void buildPlayFieldHazards(PlayField& field);
// The skill buttons of the four characters, their effects and allies, the
// fast start, and the guard that keeps them still while the run is halted.
void buildPlayFieldSkills(PlayField& field);
// The boss fight: the boss, its hand and health bar, the shield boss, their
// bolts, the warning and the shaking camera.
void buildPlayFieldBoss(PlayField& field);

}  // namespace vortiga
