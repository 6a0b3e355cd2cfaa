#pragma once
// The work on an art's pixels, touching no state (a worker thread may run
// any of it): rasterising an SVG at a pixel size, tinting, turning, and
// finding what of a picture is opaque. Pixels are ARGB8888, straight alpha.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/sdl/picture.h"

namespace vortiga {

// An SVG's picture at exactly w x h pixels (ARGB8888), or null.
SurfacePtr rasterise(const std::string& svg, int w, int h);
// The rows [top, top + rows) of that picture alone (w x rows pixels), for a
// large picture made a band at a time; null where the art's root gives no
// viewBox to cut the band from, or the band cannot be made.
SurfacePtr rasteriseBand(const std::string& svg, int w, int h, int top, int rows);

bool isOpaque(const SDL_Surface* s);

// The colour a row of a tinted picture is multiplied by: `rgba`, or with a
// gradient the colour running from `rgbaTop` on the top row to `rgba` on the
// bottom one, in whole numbers, so the same picture comes out to the byte.
std::uint32_t rowMix(int y, int h, std::uint32_t rgba, bool gradient, std::uint32_t rgbaTop);

// Rows of pixels times a colour, mirrored if asked; each channel rounded as
// (v * m + 127) / 255.
class Tint {
 public:
  void row(const std::uint32_t* in, std::uint32_t* o, int w, std::uint32_t mix, bool flip);
};

// The picture times a colour (see rowMix and Tint).
SurfacePtr tinted(const SDL_Surface* src, std::uint32_t rgba, bool flip, bool gradient = false,
                  std::uint32_t rgbaTop = 0);

// The opaque middle of a picture (a panel's face inside its rounded corners),
// in its own pixels; w == 0 for none.
SDL_Rect solidMiddle(const SDL_Surface* s);

// The picture turned anticlockwise (on screen) by `degrees` about its centre,
// sampled bilinearly on premultiplied colour; the result holds the turned box.
SurfacePtr turned(const SDL_Surface* src, int degrees);

}  // namespace vortiga
