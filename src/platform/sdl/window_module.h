#pragma once
// The game window as a module of its own. Native builds put the SDL backend
// and the SDL libraries it needs into libvortiga_window.so beside the
// executable, opened only when a window or a screenshot is asked for, so a
// headless run maps none of them. The module takes the engine, the services
// and every class-wide value from the executable (which exports its symbols):
// there is one copy of each. Builds that link the backend in (the browser's,
// the tests') reach the same table directly.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/script.h"
#include "platform/sdl/sdl_app.h"

namespace vortiga {

struct WindowModule {
  // Raised whenever the table or what crosses it changes shape; with the
  // sizes, a module left over from another build is refused instead of run.
  static constexpr int kVersion = 2;
  int version = kVersion;
  std::size_t engineSize = sizeof(Engine);
  std::size_t optionsSize = sizeof(SdlOptions);

  // OffscreenView::pictureFits: whether a picture of width x height pixels can be had.
  bool (*pictureFits)(int width, int height) = nullptr;
  // runSdl: opens the window (or draws the screenshot) and runs the game until it quits.
  int (*run)(Engine& engine, const SdlOptions& options,
             std::vector<ScriptCommand> script) = nullptr;
  // Shows `text` in a message box (nothing where no box can be shown).
  void (*showError)(const char* text) = nullptr;
};

// The file name of the module, looked for in the executable's folder.
inline constexpr const char* kWindowModuleFile = "libvortiga_window.so";
// The module's one exported entry, by this name.
inline constexpr const char* kWindowModuleEntry = "vortiga_window_module";

}  // namespace vortiga

extern "C" const vortiga::WindowModule* vortiga_window_module();
