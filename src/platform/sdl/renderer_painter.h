#pragma once
// The picture painted by SDL's renderer, copy by copy: on a GPU, or where the
// painter cannot reach the renderer's pixels. The software renderer keeps its
// pixels from one frame to the next, so there only the parts of the screen
// where the list changed are painted again (within each, every copy that
// touches it, in order); a GPU paints all.
#include <SDL.h>

#include <vector>

#include "platform/sdl/draw_list.h"
#include "platform/sdl/picture.h"

namespace vortiga {

class RendererPainter {
 public:
  explicit RendererPainter(Pictures& pictures)
      : pictures_(pictures), renderer_(pictures.renderer()) {}

  // One picture to paint.
  struct Frame {
    const DrawList& list;
    SDL_Rect screen;  // the game's screen within the output
    int outW, outH;
    const std::vector<BarPiece>* bars;  // what fills the bars, bottom first, if anything
  };
  // Paints the whole picture, or the parts `areas` (inside the screen, apart);
  // returns the output pixels painted.
  long long paintWhole(const Frame& f);
  long long paintAreas(const std::vector<SDL_Rect>& areas, const Frame& f);

 private:
  // Paints the copies that touch `area` (all of them, and the bars, if null).
  long long paint(const SDL_Rect* area, const Frame& f);
  // Clears the whole output; the bars beside or above the game's screen show
  // the backdrop, not black.
  void clearBars(const Frame& f);

  Pictures& pictures_;
  SDL_Renderer* renderer_;
};

}  // namespace vortiga
