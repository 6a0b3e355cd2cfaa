/*
 * Builds one table of window functions on the first call and returns that same table afterwards.
 */
#include "platform/sdl/window_module.h"

#include <SDL.h>

#include "platform/sdl/offscreen.h"

namespace {
void showError(const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vortiga", text, nullptr);
}
}  // namespace

// The unmangled, visible name is what lets a lookup by kWindowModuleEntry succeed.
extern "C" __attribute__((visibility("default"))) const vortiga::WindowModule*
vortiga_window_module() {
  static const vortiga::WindowModule table = [] {
    vortiga::WindowModule t;
    t.pictureFits = &vortiga::OffscreenView::pictureFits;
    t.run = &vortiga::runSdl;
    t.showError = &showError;
    return t;
  }();
  return &table;
}
