#pragma once
// The game's picture drawn with SDL's software renderer into memory, with no
// window and no video driver: screenshots, the render benchmark and the tests
// of the picture use it. No SDL types here.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdl/ui_layout.h"

namespace vortiga {

// The font every label is set in (Latin, Cyrillic and Chinese), and the folder
// of the SVG art.
std::filesystem::path gameFontFile();
std::filesystem::path gameArtDir();

class OffscreenView {
 public:
  // A picture of width x height pixels; the game's 1280x720 screen is letterboxed into it.
  // With `inWindow` the software renderer draws into a real window instead (for
  // the benchmark: a present then costs what it costs on screen); that needs a
  // video driver, and pixel() and savePng() see nothing. Rasterised art is kept
  // in `artCache` between runs, if one is given.
  OffscreenView(int width = 1280, int height = 720, bool inWindow = false,
                const std::filesystem::path& artCache = {});
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  bool ok() const;
  // Whether a picture of width x height pixels can be had at all (its memory).
  static bool pictureFits(int width, int height);
  // Drops the caches of one scene; hook it to Engine::onSceneLoaded.
  void sceneLoaded();
  // Once a frame, after Engine::frame: follows the animation flags.
  void observe(Engine& engine);
  // Draws and presents the scene's picture.
  void draw(Engine& engine);
  // Nothing hidden is made ahead for later (a single picture needs none of it).
  void makeNothingAhead();
  // Large art comes small at first and whole over the next pictures, as in a
  // page (see Painter::setQuickArt); only where SDL draws (drawWithSdl).
  void makeArtQuick();
  // Plain colours are laid on at paint time, as on a GPU (see
  // Painter::setTintWhenDrawn); only where SDL draws (drawWithSdl).
  void tintWhenDrawn();
  // The next draw paints the whole picture, not only what changed since the last.
  void paintAllNext();
  // SDL's renderer draws every copy from now on, not the painter's own blitter
  // (the two pictures must be the same).
  void drawWithSdl();
  // Whether the painter's own blitter draws (it checks itself against SDL at start).
  bool blits() const;
  // Only clears and presents: the cost of a picture with nothing in it.
  void drawBare();
  // Each picture from now on lists where its UI labels' text was set (for the
  // layout checks), in the engine's screen pixels.
  void listLabels(bool on);
  const std::vector<LabelText>& labelTexts() const;
  // Writes the picture as a PNG; false (with a message on stderr) if it cannot.
  bool savePng(const std::string& path) const;
  // The colour at a pixel (from the top-left), as 0xRRGGBBAA.
  std::uint32_t pixel(int x, int y) const;
  // How many SVG rasterisations and text renders the caches have needed so far.
  std::size_t artRasters() const;
  std::size_t textRenders() const;
  // Pixels painted for the last picture (the software renderer paints only what changed).
  long long paintedPixels() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortiga
