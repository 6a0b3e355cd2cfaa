#pragma once
// The game window on SDL2.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/script.h"

namespace vortiga {

struct SdlOptions {
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::string screenshot;  // render with the software renderer and write a PNG here
  double after = 1.0;      // seconds of game time before the screenshot
  std::filesystem::path artCache;  // where rasterised art is kept between runs; none if empty
  // The game's state as the headless dump writes it; in a page, tests read it
  // through vortiga_state().
  std::function<std::string()> state;
};

// Opens the window and runs the game until it quits; returns the exit status.
int runSdl(Engine& engine, const SdlOptions& options, std::vector<ScriptCommand> script);

}  // namespace vortiga
