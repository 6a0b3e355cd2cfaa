#pragma once
// What the play field's spine gives the rest of its build: the objects that
// later pieces bind to (the death buttons, the cloud, the bus).
#include <vector>

#include "platform/engine/ref.h"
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
  // The characters' skill buttons, in character order (empty until they are built).
  std::vector<ObjectRef> skillButtons = {};
};

// Hazards, spawners, borders, the score and the pause menu.
void buildPlayFieldHazards(PlayField& field);
// The experience bar, the coins of the run and the level-up notice.
void buildPlayFieldProgress(PlayField& field);
// The characters on the cloud and the chosen hat.
void buildPlayFieldCharacter(PlayField& field);

}  // namespace vortiga
