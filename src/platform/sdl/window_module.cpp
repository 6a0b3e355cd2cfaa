#include "platform/sdl/window_module.h"

#include "platform/sdl/offscreen.h"

extern "C" __attribute__((visibility("default"))) const vortiga::WindowModule*
vortiga_window_module() {
  static const vortiga::WindowModule table = [] {
    vortiga::WindowModule t;
    t.pictureFits = &vortiga::OffscreenView::pictureFits;
    t.run = &vortiga::runSdl;
    return t;
  }();
  return &table;
}
