#pragma once
// The painter's own blitting, where it reaches the pixels the software
// renderer draws into (blitter.h: SDL's own blend, to the byte, on pictures
// cut into runs). The screen is tracked in small tiles (damage.h); the
// changed ones start from the steady background (compositor.h) or black, then
// every copy above it is drawn where it touches them, in order. Only copies
// turned at paint time go through SDL, drawn whole, with every tile they touch
// painted. A picture that changes much of the screen is painted in bands of
// rows on a few worker threads beside this one (band_workers.h); in a page,
// on one core, or for a few changed tiles, on this thread alone.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/compositor.h"
#include "platform/sdl/damage.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/picture.h"

namespace vortiga {

class BandWorkers;

class TilePainter {
 public:
  // Whether the blitter draws what the renderer draws, onto `target`, the
  // surface the renderer draws into: its pixel format if so, else 0.
  static Uint32 check(SDL_Renderer* renderer, SDL_Surface* target);

  TilePainter(Pictures& pictures, Uint32 format);
  ~TilePainter();
  TilePainter(const TilePainter&) = delete;
  TilePainter& operator=(const TilePainter&) = delete;

  // The target's format the blitter was checked on.
  Uint32 format() const { return format_; }

  // One picture to paint.
  struct Frame {
    const DrawList& list;
    long long number;  // the frame's
    SDL_Rect screen;   // the game's screen within the output
    int outW, outH;
    bool resized;               // the output is not the size it was last picture
    const std::vector<BarPiece>* bars;  // what fills the bars, bottom first, if anything
    long long paintedLastTime;  // output pixels the last picture painted
  };
  // Paints what changed (all, with `all`) onto `target`; returns the output
  // pixels painted.
  long long paint(SDL_Surface& target, bool all, const Frame& f);
  void dropBackground() { background_.drop(); }

 private:
  // Marks the tiles where the list changed (all, with `all`).
  void markChanges(const Frame& f, bool all);
  // The bars beside or above the game's screen: their pieces, or black.
  void paintBars(const blit::Plane& out, std::uint32_t black, const Frame& f) const;
  // Sorts the copies above the background into bands of `rows` rows, by the
  // changed tiles they touch; returns how many bands.
  int sortIntoBands(const Frame& f, int rows);
  // Paints band `band` of `rows` rows: its changed tiles, then its copies.
  void paintBand(int band, int rows, const blit::Plane& out, std::uint32_t black, const Frame& f);
  // The copy's pixels within `clip` (inside the screen) wherever it touches a
  // changed tile.
  void drawOnChanged(const Item& it, const blit::Plane& target, const SDL_Rect& clip) const;
  // A turned copy, drawn whole by SDL and clipped to the screen.
  void drawTurned(const Item& it, const SDL_Rect& screen);

  Pictures& pictures_;
  SDL_Renderer* renderer_;
  Uint32 format_;
  std::unique_ptr<BandWorkers> bands_;
  TileDamage damage_;
  Compositor background_;
  std::size_t backgroundItems_ = 0;  // this frame's copies the background stands for
  std::vector<SDL_Rect> changed_;
  std::vector<std::vector<std::uint32_t>> bandItems_;  // the copies to draw in each band
  std::vector<long long> bandPainted_;                 // pixels each band painted
  std::vector<int> bandOrder_;                         // the order bands are handed out in
};

}  // namespace vortiga
