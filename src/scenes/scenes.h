#pragma once
// The game's three scenes by build index: 0 splash, 1 menu, 2 play field.
#include "platform/engine/engine.h"

namespace vortiga {

void buildSplash(Scene& scene);
void buildMenu(Scene& scene);
void buildPlayField(Scene& scene);
void registerScenes(SceneRegistry& registry);

// The game's process-wide values for the state dump (the hazard speed and the
// tutorial flag).
void dumpGlobals(FieldSink& sink);

}  // namespace vortiga
