// The real binary's --screenshot, as CI runs it: no X server, dummy drivers.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <set>

#include "support/harness.h"

namespace vortiga {
namespace {

int run(const std::string& args) {
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " +
                          std::string(VORTIGA_BINARY) + " " + args + " > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Picture {
  int w = 0, h = 0;
  std::size_t colours = 0;
  std::uint64_t hash = 0;
};

Picture inspect(const std::filesystem::path& png) {
  Picture p;
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return p;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return p;
  p.w = rgba->w;
  p.h = rgba->h;
  std::set<std::uint32_t> seen;
  for (int y = 0; y < rgba->h; y += 3) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
    for (int x = 0; x < rgba->w; x += 3) {
      seen.insert(row[x]);
      p.hash = p.hash * 1099511628211ULL ^ row[x];
    }
  }
  SDL_FreeSurface(rgba);
  p.colours = seen.size();
  return p;
}

TEST(Screenshot, TheMenuAndThePlayFieldArePicturesOfTheWholeScreen) {
  test::TempDir tmp;
  const std::string menuDir = (tmp.path() / "menu").string(),
                    playDir = (tmp.path() / "play").string();
  // A launch that is not the first one opens the menu: one headless second writes "is_first_run".
  ASSERT_EQ(run("--headless --seconds 1 --data-dir '" + menuDir + "'"), 0);
  const auto menu = tmp.path() / "menu.png", play = tmp.path() / "play.png";
  ASSERT_EQ(run("--screenshot '" + menu.string() + "' --after 2 --data-dir '" + menuDir + "'"), 0);
  ASSERT_EQ(run("--screenshot '" + play.string() + "' --after 2 --data-dir '" + playDir + "'"), 0);
  for (const auto& png : {menu, play}) {
    const Picture p = inspect(png);
    EXPECT_EQ(p.w, 1280) << png;
    EXPECT_EQ(p.h, 720) << png;
    // Sky, buttons, text and the cloud: far more than a blank or one-colour frame.
    EXPECT_GE(p.colours, 32u) << png;
  }
  // The two scenes are different pictures.
  EXPECT_NE(inspect(menu).hash, inspect(play).hash);
}

TEST(Screenshot, AnUnwritablePathFailsWithStatusOne) {
  test::TempDir tmp;
  EXPECT_EQ(run("--screenshot /nonexistent/dir/shot.png --after 0.1 --data-dir '" +
                tmp.path().string() + "'"),
            1);
}

}  // namespace
}  // namespace vortiga
