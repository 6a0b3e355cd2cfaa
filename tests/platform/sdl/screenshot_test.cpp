// The real binary's --screenshot, as CI runs it: no X server, dummy drivers.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "support/harness.h"

namespace vortiga {
namespace {

// These tests judge the game from outside: they start the binary in a shell, steer it with a timed
// script and a prepared data directory, and look at the PNG it leaves. The exit status comes
// first, then inspect loads the file into a Picture, and the share of light or coloured pixels
// inside fixed boxes tells whether a thing is on screen. The boxes are pixel positions at the
// expected window size, so a control that moves in the layout needs its box moved too. Scripts and
// stores must be closed before a launch, because another process reads them from disk.
int run(const std::string& args) {
  // The shell splits this string, so callers put their paths in single quotes. A hung game is
  // ended by timeout after 120 seconds with status 124, which fails a check for 0 or for 1.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " +
                          std::string(VORTIGA_BINARY) + " " + args + " > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  // std::system gives a wait status, from which the exit code has to be unpacked. Anything but a
  // normal exit becomes -1, a value no exit code can have.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Half open: x1 and y1 are the first column and row outside, so {560, 330, 720, 390} holds 160 *
// 60 = 9600 pixels.
struct Box {
  int x0, y0, x1, y1;  // pixels from the top left
};

// The rows are stored without padding, so pixel (x, y) is pixels[y * w + x]. A default one is 0 by
// 0 with no colours, which is also how inspect reports a failure.
struct Picture {
  int w = 0, h = 0;
  // Distinct values among the sampled pixels (every third column of every third row), so a lower
  // bound for the whole picture.
  std::size_t colours = 0;
  std::uint64_t hash = 0;
  std::vector<std::uint32_t> pixels;  // RGBA32

  // The share of pixels in `b` that are light (all channels above 180): the
  // cloud, the buttons and white text are; the sky never is.
  double lightShare(Box b) const {
    int light = 0, all = 0;
    // The box is cut to the picture, so the share is of the pixels that exist and the index below
    // stays in range.
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, h); ++y)
      for (int x = std::max(b.x0, 0); x < std::min(b.x1, w); ++x) {
        const std::uint32_t c = pixels[static_cast<std::size_t>(y * w + x)];
        // RGBA32 fixes the order of the bytes in memory, so reading bytes gives red first on any
        // machine; shifting the integer would depend on its endianness.
        const auto* rgba = reinterpret_cast<const std::uint8_t*>(&c);
        light += rgba[0] > 180 && rgba[1] > 180 && rgba[2] > 180;
        ++all;
      }
    // A box wholly outside the picture gives 0 and not a division by zero. An upper limit on a
    // share would hold for it, so the tests also check the size or the number of colours.
    return all ? static_cast<double>(light) / all : 0;
  }
  // The share of pixels in `b` for which `is(r, g, b)` holds.
  template <class F>
  double share(Box b, F is) const {
    // The same walk as in lightShare, with the colour test left to the caller; `is` gets channels
    // from 0 to 255 and no alpha.
    int hits = 0, all = 0;
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, h); ++y)
      for (int x = std::max(b.x0, 0); x < std::min(b.x1, w); ++x) {
        const std::uint32_t c = pixels[static_cast<std::size_t>(y * w + x)];
        const auto* rgba = reinterpret_cast<const std::uint8_t*>(&c);
        hits += is(rgba[0], rgba[1], rgba[2]);
        ++all;
      }
    return all ? static_cast<double>(hits) / all : 0;
  }
};

// Converting to RGBA32 first lets the rest ignore how the PNG was stored. Both early returns hand
// back the empty picture, whose width and colour count fail the callers' checks.
Picture inspect(const std::filesystem::path& png) {
  Picture p;
  SDL_Surface* s = IMG_Load(png.c_str());
  if (!s) return p;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return p;
  p.w = rgba->w;
  p.h = rgba->h;
  p.pixels.resize(static_cast<std::size_t>(p.w * p.h));
  std::set<std::uint32_t> seen;
  for (int y = 0; y < rgba->h; ++y) {
    // A surface's rows may be padded, so the start of a row is found with the pitch in bytes, not
    // with w * 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
    std::copy(row, row + p.w, p.pixels.begin() + static_cast<std::ptrdiff_t>(y * p.w));
    // The whole row is already copied; only the colour count and the hash skip. At 1280 by 720
    // they see 427 * 240 = 102480 pixels.
    if (y % 3) continue;
    for (int x = 0; x < rgba->w; x += 3) {
      seen.insert(row[x]);
      // The product is taken before the xor, so the same colours in another order give another
      // hash. It wraps, as unsigned arithmetic may.
      p.hash = p.hash * 1099511628211ULL ^ row[x];
    }
  }
  SDL_FreeSurface(rgba);
  p.colours = seen.size();
  return p;
}

TEST(Screenshot, TheMenuThePlayFieldAndTheDeathButtonsAreDrawn) {
  test::TempDir tmp;
  const std::string menuDir = (tmp.path() / "menu").string();
  // A launch that is not the first one opens the menu: one headless second writes "is_first_run".
  ASSERT_EQ(run("--headless --seconds 1 --data-dir '" + menuDir + "'"), 0);
  {
    std::ofstream(tmp.path() / "die.txt") << "time 0.5 touch began 300 360\n"
                                             "time 0.7 touch ended 300 360\n"
                                             "time 1.5 press Debug\n";
  }
  // Without keys the death screen centres Again and Menu side by side and dims the field.
  const Box playButton{560, 330, 720, 390}, cloud{140, 340, 190, 380},
      againButton{400, 330, 560, 390}, menuButton{720, 330, 880, 390},
      leftOfTheText{290, 325, 390, 395}, leftOfThePlayer{40, 240, 100, 280};
  struct Case {
    const char* name;
    std::string args;
    std::vector<Box> drawn, sky;
  } cases[] = {
      {"menu", "--after 2 --data-dir '" + menuDir + "'", {playButton, cloud}, {leftOfThePlayer}},
      {"play field",
       "--after 2 --data-dir '" + (tmp.path() / "play").string() + "'",
       {cloud},
       {leftOfTheText}},
      {"death buttons",
       "--after 3 --debug --data-dir '" + (tmp.path() / "die").string() + "' --script '" +
           (tmp.path() / "die.txt").string() + "'",
       {againButton, menuButton},
       {cloud}},
  };
  std::set<std::uint64_t> hashes;
  for (const Case& c : cases) {
    const auto png = tmp.path() / (std::string(c.name) + ".png");
    ASSERT_EQ(run("--screenshot '" + png.string() + "' " + c.args), 0) << c.name;
    const Picture p = inspect(png);
    EXPECT_EQ(p.w, 1280) << c.name;
    EXPECT_EQ(p.h, 720) << c.name;
    EXPECT_GE(p.colours, 32u) << c.name;
    for (const Box& b : c.drawn) EXPECT_GT(p.lightShare(b), 0.4) << c.name << " at " << b.x0;
    for (const Box& b : c.sky) EXPECT_LT(p.lightShare(b), 0.02) << c.name << " at " << b.x0;
    hashes.insert(p.hash);
  }
  EXPECT_EQ(hashes.size(), std::size(cases));  // three different pictures
}

// Each panel of the menu in each language, as the player sees it. With
// VORTIGA_SCREENSHOT_DIR set the pictures are kept there.
TEST(Screenshot, EachPanelInEachLanguage) {
  test::TempDir tmp;
  const char* keep = std::getenv("VORTIGA_SCREENSHOT_DIR");
  const std::filesystem::path out = keep && *keep ? std::filesystem::path(keep) : tmp.path();
  std::filesystem::create_directories(out);
  struct Panel {
    const char* name;
    std::string script;
  } panels[] = {
      {"menu", ""},
      {"shop", "time 1 press Shop\ntime 1.2 press BuyRedCap\n"},
      {"gallery",
       "time 1 press Gallery\ntime 1.1 press CharacterRight\ntime 1.15 press HatRight\n"
       "time 1.2 press HatRight\ntime 1.25 press HatRight\n"},
      {"choose", "time 1 press Gallery\ntime 1.1 press HatRight\ntime 1.2 press Choose\n"},
      {"wheel", "time 1 press Wheel\n"},
      {"settings", "time 1 press Settings\n"},
      {"restore", "time 1 press Settings\ntime 1.2 press Restore\n"},
      {"achievements", "time 1 press Achievements\n"},
      {"social", "time 1 press Social\n"},
  };
  const Box title{340, 40, 940, 130}, body{150, 150, 1130, 620};
  for (const Panel& panel : panels) {
    std::map<std::string, Picture> byLanguage;
    for (const char* language : {"English", "Russian", "Chinese"}) {
      const auto dir = tmp.path() / (std::string(panel.name) + language);
      std::filesystem::create_directories(dir);
      {
        Log log;
        SqlitePreferences prefs(dir / "prefs.sqlite", log);
        prefs.setInt("is_first_run", 0);
        prefs.setString("language", language);
        prefs.setInt("lvl", 27);
        prefs.setInt("score", 12000);
      }
      const auto script = dir / "open.txt";
      std::ofstream(script) << panel.script;
      const auto png = out / (std::string(panel.name) + "-" + language + ".png");
      ASSERT_EQ(run("--screenshot '" + png.string() + "' --after 1.5 --data-dir '" +
                    dir.string() + "' --script '" + script.string() + "'"),
                0)
          << panel.name << " " << language;
      Picture p = inspect(png);
      ASSERT_EQ(p.w, 1280) << panel.name << " " << language;
      EXPECT_GE(p.colours, 32u) << panel.name << " " << language;
      // The panel's text is drawn in every language (light letters on the dark window).
      EXPECT_GT(p.lightShare(body), 0.01) << panel.name << " " << language;
      byLanguage[language] = std::move(p);
    }
    // The titles and captions differ from language to language: every table
    // is read and every text is set in glyphs of its own.
    auto differ = [&](const char* a, const char* b, Box box) {
      int changed = 0;
      const Picture &pa = byLanguage[a], &pb = byLanguage[b];
      for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
          changed += pa.pixels[static_cast<std::size_t>(y * 1280 + x)] !=
                     pb.pixels[static_cast<std::size_t>(y * 1280 + x)];
      return changed;
    };
    // The menu's title is the game's name: its player's best score and level differ.
    const std::string name = panel.name;
    const Box where = name == "restore" ? Box{300, 260, 980, 340}
                      : name == "menu"  ? Box{880, 330, 1200, 460}
                                        : title;
    EXPECT_GT(differ("English", "Russian", where), 200) << panel.name;
    EXPECT_GT(differ("English", "Chinese", where), 200) << panel.name;
    EXPECT_GT(differ("Russian", "Chinese", where), 200) << panel.name;
  }
}

TEST(Screenshot, ABossFightAndAReadySkillButtonAreDrawn) {
  test::TempDir tmp;
  // The tutorial run: the first touch starts it, the cloud flies high out of the
  // bolts' way, and the diagnostic control brings the boss on.
  std::ofstream(tmp.path() / "boss.txt") << "time 0.7 touch began 300 360\n"
                                            "time 0.8 touch moved 300 640\n"
                                            "time 1.0 press DebugBoss\n";
  const Box boss{1060, 300, 1240, 440}, skillButton{1120, 560, 1220, 650},
      bossBar{865, 202, 1095, 218};
  auto dark = [](int r, int g, int b) { return r < 110 && g < 110 && b < 150; };
  auto orange = [](int r, int g, int b) { return r > 200 && g > 100 && g < 220 && b < 90; };
  auto red = [](int r, int g, int b) { return r > 200 && g < 130 && b < 130; };
  struct Case {
    const char* name;
    double after;
    bool ready;
  } cases[] = {{"charging", 6.0, false}, {"ready", 11.5, true}};
  for (const Case& c : cases) {
    const auto png = tmp.path() / (std::string(c.name) + ".png");
    ASSERT_EQ(run("--screenshot '" + png.string() + "' --after " + std::to_string(c.after) +
                  " --debug --data-dir '" + (tmp.path() / c.name).string() + "' --script '" +
                  (tmp.path() / "boss.txt").string() + "'"),
              0)
        << c.name;
    const Picture p = inspect(png);
    EXPECT_GT(p.share(boss, dark), 0.3) << c.name << ": the boss";
    EXPECT_GT(p.share(bossBar, red), 0.3) << c.name << ": its health bar";
    if (c.ready)
      EXPECT_GT(p.share(skillButton, orange), 0.4) << c.name << ": the skill button";
    else
      EXPECT_LT(p.share(skillButton, orange), 0.05) << c.name << ": the skill button";
  }
}

TEST(Screenshot, TheShopAndTheGalleryAreDrawnOverTheMenuInEachLanguage) {
  test::TempDir tmp;
  {
    std::ofstream(tmp.path() / "shop.txt") << "time 1 press Shop\n";
    std::ofstream(tmp.path() / "gallery.txt") << "time 1 press Gallery\n";
  }
  // The shade is a strip 30 pixels high along the bottom edge; under 1% of its 38400 pixels may be
  // light.
  const Box firstCard{160, 180, 300, 300}, quitButton{560, 470, 720, 510},
      character{300, 280, 480, 400}, shade{0, 690, 1280, 720};
  std::set<std::uint64_t> hashes;
  for (const char* language : {"English", "Russian", "Chinese"}) {
    // Shared by both panels of a language, so the gallery run starts from what the shop run left.
    const auto dir = tmp.path() / language;
    std::filesystem::create_directories(dir);
    {
      Log log;
      SqlitePreferences prefs(dir / "prefs.sqlite", log);
      prefs.setInt("is_first_run", 0);
      prefs.setString("language", language);
    }
    for (const char* panel : {"shop", "gallery"}) {
      SCOPED_TRACE(std::string(language) + " " + panel);
      const auto png = tmp.path() / (std::string(language) + panel + ".png");
      ASSERT_EQ(run("--screenshot '" + png.string() + "' --after 1.5 --data-dir '" + dir.string() +
                    "' --script '" + (tmp.path() / (std::string(panel) + ".txt")).string() + "'"),
                0);
      const Picture p = inspect(png);
      EXPECT_GE(p.colours, 32u);
      EXPECT_LT(p.lightShare(shade), 0.01);  // the menu's clouds under the shade
      if (std::string(panel) == "shop") {
        EXPECT_GT(p.lightShare(firstCard), 0.15);  // the item cards
      } else {
        EXPECT_LT(p.lightShare(quitButton), 0.02);  // the menu is under the panel
        EXPECT_GT(p.lightShare(character), 0.2);    // the character on show
      }
      // Three languages by two panels make six hashes; a panel that looked the same in two
      // languages would leave five.
      hashes.insert(p.hash);
    }
  }
  EXPECT_EQ(hashes.size(), 6u);  // each language reads differently
}

TEST(Screenshot, TheSkyFillsAWindowWiderOrTallerThanTheGame) {
  test::TempDir tmp;
  auto black = [](int r, int g, int b) { return r < 8 && g < 8 && b < 8; };
  // The sky carried on, with its shade and its hills: blue over red throughout.
  auto sky = [](int r, int, int b) { return b > r + 10; };
  struct Case {
    const char* size;
    Box bar;  // where a letterbox would put black
  } cases[] = {{"1600x600", {0, 0, 200, 600}}, {"800x800", {0, 0, 800, 150}}};
  for (const Case& c : cases) {
    const auto png = tmp.path() / (std::string(c.size) + ".png");
    ASSERT_EQ(run("--screenshot '" + png.string() + "' --size " + c.size +
                  " --after 1 --data-dir '" + (tmp.path() / c.size).string() + "'"),
              0);
    const Picture p = inspect(png);
    EXPECT_LT(p.share(c.bar, black), 0.01) << c.size;
    EXPECT_GT(p.share(c.bar, sky), 0.9) << c.size;
  }
}

TEST(Screenshot, APathThatCannotTakeThePictureIsRefusedBeforeTheRun) {
  test::TempDir tmp;
  const auto data = tmp.path() / "data";
  for (const std::string& shot : {std::string("/nonexistent/dir/shot.png"), tmp.path().string()}) {
    EXPECT_EQ(run("--screenshot '" + shot + "' --after 0.1 --data-dir '" + data.string() + "'"), 2)
        << shot;
    EXPECT_FALSE(std::filesystem::exists(data)) << shot;
  }
  // A picture too large to make is refused before the run as well.
  EXPECT_EQ(run("--screenshot '" + (tmp.path() / "big.png").string() +
                "' --size 100000x100000 --after 0.1 --data-dir '" + data.string() + "'"),
            2);
  EXPECT_FALSE(std::filesystem::exists(data));
  // A write that fails after the run is an error.
  EXPECT_EQ(run("--screenshot /dev/full --after 0.1 --data-dir '" + data.string() + "'"), 1);
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

// The wheel's pieces are drawn on its panel, and an advertisement's card
// covers everything but its close control.
TEST(Screenshot, TheWheelOnItsPanelAndTheAdvertisementCard) {
  test::TempDir tmp;
  const std::string dir = (tmp.path() / "data").string();
  // Uses up the first launch, so both pictures below start from the menu.
  ASSERT_EQ(run("--headless --seconds 1 --data-dir '" + dir + "'"), 0);
  const auto script = tmp.path() / "wheel.txt";
  std::ofstream(script) << "time 0.8 press Wheel\n";
  const auto panel = tmp.path() / "panel.png", card = tmp.path() / "card.png";
  // Like run, but with a place for more environment variables in front of the command.
  auto shoot = [&](const std::string& env, const std::filesystem::path& png,
                   const std::string& extra) {
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env +
                            " timeout 120 " + std::string(VORTIGA_BINARY) + " --screenshot '" +
                            png.string() + "' --after 2 --data-dir '" + dir + "' " + extra +
                            " > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  ASSERT_EQ(shoot("VORTIGA_ADS_FAILLOADS=true", panel, "--script '" + script.string() + "'"), 0);
  // No script here: the card has to come up by itself within the 2 seconds before the picture.
  ASSERT_EQ(shoot("VORTIGA_ADS_LOADSECONDS=0.5", card, ""), 0);

  const Picture p = inspect(panel);
  const Box wheel{280, 220, 630, 570};
  auto yellow = [](int r, int g, int b) { return r > 230 && g > 200 && b < 140; };
  EXPECT_GT(p.share(wheel, yellow), 0.05) << "the wheel's yellow segments";
  EXPECT_GT(p.lightShare({420, 175, 490, 215}), 0.1) << "the pointer above the wheel";

  const Picture c = inspect(card);
  // Much stricter than the boss test's `dark`, because here it has to hold for 80% of the whole
  // screen.
  auto dark = [](int r, int g, int b) { return r < 40 && g < 40 && b < 60; };
  EXPECT_GT(c.share({0, 0, 1280, 720}, dark), 0.8) << "the card covers the screen";
  EXPECT_GT(c.lightShare({1125, 22, 1255, 78}), 0.3) << "its close control";
}

}  // namespace
}  // namespace vortiga
