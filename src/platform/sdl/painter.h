#pragma once
// Draws pictures and text onto an SDL renderer, in the coordinates of the
// game's 1280x720 screen (here y down, as SDL counts), letterboxed into the
// renderer's output. The painter is a front over parts of one job each:
//
//   art_baker.h       the art as pictures: SVG rasterised once per pixel size
//                     (art_pixels.h), baked with its colour and turn, cached
//                     (art_cache.h), large hidden ones made ahead;
//   text_cache.h      text set with SDL_ttf, kept per label, numbers by glyph;
//   draw_list.h       the picture as a list of copies, and what changed since
//                     the last one;
//   tile_painter.h    where the painter reaches the software renderer's
//                     pixels, it paints the changed tiles itself (damage.h),
//                     from the steady background (compositor.h), in bands on
//                     worker threads;
//   renderer_painter.h  elsewhere SDL paints the copies, only the changed
//                     parts where the renderer keeps its pixels;
//   picture.h         what they share: a picture, and where it is made.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/math.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/paint_types.h"

namespace vortiga {

class ArtBaker;
class DrawList;
class Pictures;
struct BarPiece;
struct Picture;
class RendererPainter;
class TextCache;
class TilePainter;

class Painter {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;

  // Rasterised art is read from and kept in `cache` between runs (see art_cache.h).
  // `target`: the surface of a renderer made with SDL_CreateSoftwareRenderer
  // (a window's software renderer draws into the window's surface, which the
  // painter finds itself).
  Painter(SDL_Renderer* renderer, std::filesystem::path artDir, std::filesystem::path fontFile,
          ArtCache cache = ArtCache(), SDL_Surface* target = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Starts a picture: finds the letterbox for the renderer's current output.
  void begin();
  // Ends it: paints what changed (or all), and forgets textures long unused.
  void end();
  // Drops what belongs to one scene (its labels' text). `again`: the scene
  // that goes is loaded anew (a new run): its pictures are the new one's, and
  // age as they would have rather than going after the first picture.
  void sceneLoaded(bool again = false);
  // Drops every texture (the renderer lost them) and paints all next time.
  void forget();
  // Paints the whole picture next time, not only what changed.
  void paintAllNext() { paintAll_ = true; }

  // A picture of the art set centred in `box`; an art name with no SVG file
  // draws a plain rectangle of the colour.
  void image(const std::string& art, const Box& box, const ImageStyle& style);
  // A picture not shown yet (a closed panel's window, its buttons, the wheel
  // it turns): rasterised ahead on a worker thread, after those asked for
  // before and one at a time, into the art cache (or, without one, kept in
  // memory) for when it shows; in a page, one a picture. Returns whether it is
  // still to be made or being made.
  bool prewarm(const std::string& art, const Box& box);
  // Whether prewarm() makes anything (a single picture, a screenshot, needs
  // nothing made ahead).
  void setMakeAhead(bool on) { makeAhead_ = on; }
  // Large art not in the art cache is drawn from a picture made small at
  // first, made whole a band each picture (see ArtBaker::setQuick): a page
  // has no thread to make it on, and a phone's first picture comes sooner.
  void setQuickArt(bool on);
  // Whether a plain colour is laid on each copy at paint time (one picture
  // for all the colours of an art) rather than baked into a picture of each
  // colour; on where SDL draws on a GPU, which does it at no cost. Gradients
  // are baked either way.
  void setTintWhenDrawn(bool on);
  // The picture behind the letterboxed screen: on a window wider or taller than
  // the game's, `art` stretched over the whole window fills the bars (given
  // again each picture; without it the bars are black).
  void backdrop(const std::string& art, Color color);
  // A picture over the backdrop in the bars, as wide as the window, between
  // `topY` and `bottomY` (game pixels, y down): a layer of the screen that
  // spans it from side to side (the sky, the hills, a shade over them),
  // carried on row for row; past the screen's top or bottom edge its edge row
  // goes on to the window's. `top`: the colour of its top edge, a vertical
  // gradient from `color` at the bottom.
  void backdropLayer(const std::string& art, Color color, float topY, float bottomY,
                     std::optional<Color> top = {}) {
    backdropLayers_.push_back({art, color, top, topY, bottomY});
  }
  // A cover over the whole screen this picture (a dim over a halted run, a
  // panel's shade): it lies over the bars as well. Alpha 0 for none.
  void backdropCover(const std::string& art, Color cover) {
    backdropCoverArt_ = art;
    backdropCover_ = cover;
  }
  // Text in `box`: aligned across, centred down. `key` names the label whose
  // texture is kept; the text is rendered again only when it, its size or its
  // colour change. Numbers (the score changes every frame) are set from cached
  // glyphs instead, so a new number renders nothing.
  TextSet text(std::uint64_t key, const std::string& text, float fontSize, Color color,
               TextAlign align, const Box& box);

  // Seconds of text setting a picture may spend; past it, changed labels keep
  // their old text until a later picture (0, the default: no limit, as
  // pictures that must come out the same every time need).
  void setTextBudget(double seconds);

  // Output pixels per game pixel, and the game's screen within the output.
  float scale() const { return scale_; }
  SDL_Rect viewport() const { return viewport_; }
  // A point of the output (window pixels) in game screen pixels, y down.
  Vec2 toGame(float outX, float outY) const;
  bool software() const { return software_; }
  // Whether the painter draws the copies itself (tile_painter.h).
  bool blits() const;
  // From now on SDL draws every copy, as where the painter cannot blit (for
  // comparing the two pictures).
  void drawWithSdl();

  // Counts, for tests and the benchmark.
  std::size_t artRasters() const;
  std::size_t textRenders() const;
  // Output pixels painted at the end of the last picture.
  long long paintedPixels() const { return painted_; }

 private:
  // The surface the painter blits onto: the offscreen renderer's, or the window's.
  SDL_Surface* blitTarget() const;
  // Where the painter blits: paints onto `target`.
  void paintTiles(SDL_Surface& target, bool all);
  // Where SDL paints.
  void paintCopies(bool all);
  // What fills the bars, when they show (else null): the backdrop stretched
  // over the output, the layers, the cover.
  const std::vector<BarPiece>* barPieces();
  // Whether the bars show something else than at the last picture.
  bool barsChanged();
  // Drops what no picture drew for a while (or, after a new scene's first, at once).
  void dropUnused();

  SDL_Renderer* renderer_;
  SDL_Surface* target_ = nullptr;  // the offscreen renderer's surface, if given
  bool software_ = false;
  float scale_ = 1;
  SDL_Rect viewport_{0, 0, kWidth, kHeight};
  int outW_ = kWidth, outH_ = kHeight;
  int lastOutW_ = 0, lastOutH_ = 0;
  long long frame_ = 0;
  long long lastFullPaint_ = 0;
  long long painted_ = 0;
  bool paintAll_ = true;
  bool sceneChanged_ = false;  // no picture drawn yet since the scene was loaded
  bool makeAhead_ = true;
  bool tintWhenDrawn_ = false;
  // Whether a colour (not a gradient) is laid on at paint time now.
  bool tinted(bool gradient) const { return tintWhenDrawn_ && !gradient && !blits(); }
  std::string backdropArt_;
  std::uint32_t backdropRgba_ = 0;
  struct BackdropLayer {
    std::string art;
    Color color;
    std::optional<Color> top;
    float topY, bottomY;
    bool operator==(const BackdropLayer&) const = default;
  };
  std::vector<BackdropLayer> backdropLayers_;
  std::string backdropCoverArt_;
  Color backdropCover_{0, 0, 0, 0};
  std::vector<BarPiece> bars_;
  // What the bars showed at the last picture.
  struct BarsShown {
    std::string art, coverArt;
    std::uint32_t rgba = 0, cover = 0;
    std::vector<BackdropLayer> layers;
    bool operator==(const BarsShown&) const = default;
  };
  BarsShown barsShown_;

  std::unique_ptr<Pictures> pictures_;
  std::unique_ptr<ArtBaker> art_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<DrawList> list_;
  std::unique_ptr<TilePainter> tiles_;  // where the painter blits
  std::unique_ptr<RendererPainter> copies_;
};

}  // namespace vortiga
