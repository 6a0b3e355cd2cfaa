/*
 * Ties each scene's build index and name to the function that fills it, and writes two
 * EventManager values to the state dump.
 */
#include "scenes/scenes.h"

#include "core/event_manager.h"

namespace vortiga {

void registerScenes(SceneRegistry& registry) {
  registry.add(0, "Splash", buildSplash);
  registry.add(1, "Menu", buildMenu);
  registry.add(2, "Main", buildPlayField);
}

void dumpGlobals(FieldSink& sink) {
  sink.field("speedEnemy", EventManager::speedEnemy);
  sink.field("isFirstRun", EventManager::isFirstRun);
}

}  // namespace vortiga
