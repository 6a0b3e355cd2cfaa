#pragma once
// What the play field's spine gives the rest of its build: the objects that
// later pieces bind to (the death buttons, the cloud, the bus).
#include "platform/engine/scene.h"

namespace vortiga {

class EventManager;
class ControllerCharacter;
class AudioManager;
class level;

struct PlayField {
  Scene& scene;
  EventManager& events;
  ControllerCharacter& controller;
  AudioManager& audio;
  level& levelScript;
  GameObject& againButton;
  GameObject& exitButton;
  GameObject& keyButton;
};

// Hazards, spawners, borders, the score and the pause menu.
void buildPlayFieldHazards(PlayField& field);

}  // namespace vortiga
