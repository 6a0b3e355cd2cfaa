#pragma once
// The painter's own words that its callers use too: where a picture goes on
// the game's screen, how it looks, and owning handles on SDL's surfaces and
// textures.
#include <SDL.h>

#include <memory>
#include <optional>

#include "platform/engine/math.h"

namespace vortiga {

// Frees a surface, and the pixels of one newSurface() gave its own memory.
void freeSurface(SDL_Surface* s);
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { freeSurface(s); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A rectangle in the game's screen pixels, y down from the top-left.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};

// Where a text was set: its picture's box in game pixels (y down, the shadow
// included) and the size it was set at in game pixels (smaller than asked when
// it was fitted to its box). Nothing is shown for an empty or clear text.
struct TextSet {
  bool shown = false;
  Box drawn;
  float fontSize = 0;
};

struct ImageStyle {
  Color color;
  // A vertical gradient: `color` at the bottom edge, this at the top.
  std::optional<Color> gradientTop;
  float angleDegrees = 0;  // anticlockwise on screen
  bool flipX = false;
  float fill = 1;  // part shown from the left, [0, 1]
};

}  // namespace vortiga
