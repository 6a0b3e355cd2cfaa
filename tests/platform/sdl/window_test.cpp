// The window's loop on SDL's events: when the window loses the focus or the
// app goes to the background, the saves are synced (the player may not be
// back, nor the battery).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/sdl/sdl_app.h"
#include "support/harness.h"
#include "support/wrapping_vfs.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;

TEST(Window, LosingTheFocusOrGoingToTheBackgroundSyncsTheSaves) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_Event focusLost{};
  focusLost.type = SDL_WINDOWEVENT;
  focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  const struct {
    const char* what;
    const SDL_Event* event;
    int syncs;
  } cases[] = {{"focus lost", &focusLost, 1},
               {"to the background", &background, 1},
               {"neither (the quit leaves it to the store's close)", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const fs::path wal = fs::canonical(dir.path()) / "window-prefs.sqlite-wal";
    int syncs = 0;
    test::WrappingVfs vfs(
        {[&](const std::string& path, sqlite3_file*) { syncs += path == wal; }, {}, {}});
    // On a clock that stands: the store never syncs by itself here.
    Log log;
    SqlitePreferences prefs(dir.path() / "window-prefs.sqlite", log,
                            [] { return std::chrono::steady_clock::time_point{}; });
    test::Harness h;
    h.engine->services().prefs = &prefs;
    prefs.setInt("a", 1);  // a new log: its header is synced as it starts
    syncs = 0;
    prefs.setInt("a", 2);
    ASSERT_EQ(syncs, 0);
    // The events wait in SDL's queue for the window's first look, and a quit
    // after them ends the loop there.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    if (c.event) {
      SDL_Event e = *c.event;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    EXPECT_EQ(runSdl(*h.engine, SdlOptions{}, {}), 0);
    SDL_Quit();
    EXPECT_EQ(syncs, c.syncs);
  }
}

}  // namespace
}  // namespace vortiga
