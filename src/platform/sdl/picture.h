#pragma once
// What the painter's parts share: a picture ready to draw, where it is made
// (a texture of the renderer, or pixels the painter blits itself), and the
// small sums on boxes and colours every part does the same way.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"
#include "platform/sdl/blitter.h"
#include "platform/sdl/paint_types.h"

namespace vortiga {

// std::lround of a float, inline: a picture rounds a few boxes for each of its
// copies. The same to the bit: v less its whole part is exact in a float.
inline long roundNear(float v) {
  if (!(std::fabs(v) < 1e9f)) return std::lround(v);
  const long whole = static_cast<long>(v);
  const float frac = v - static_cast<float>(whole);
  return whole + (frac >= 0.5f) - (frac <= -0.5f);
}
long roundNear(double) = delete;  // only floats round here as they do in std::lround

inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether `r` lies wholly within `in` (an empty `in` holds nothing).
inline bool inside(const SDL_Rect& r, const SDL_Rect& in) {
  return in.w > 0 && in.h > 0 && r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w &&
         r.y + r.h <= in.y + in.h;
}

inline SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// SDL_IntersectRect, inlined for the many small boxes of a picture: whether
// the two boxes meet, and where (`out` may be either of them).
inline bool meet(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

inline std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(roundNear(clamp01(v) * 255.0f));
}

inline std::uint32_t packColor(Color c) {
  return (std::uint32_t{byte(c.r)} << 24) | (std::uint32_t{byte(c.g)} << 16) |
         (std::uint32_t{byte(c.b)} << 8) | std::uint32_t{byte(c.a)};
}

// A picture of w x h in a 32-bit `format`, every pixel clear. A large one
// (a screen's worth) has memory of its own, in big pages where the system has
// them (see picture.cpp); free it with freeSurface (SurfacePtr does).
SurfacePtr newSurface(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888);

inline std::uint32_t* pixelRow(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}
inline const std::uint32_t* pixelRow(const SDL_Surface* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                y * s->pitch);
}

inline blit::Plane planeOf(SDL_Surface& s) {
  return {s.pixels, s.w, s.h, s.pitch};
}

inline void fillRect(const blit::Plane& p, const SDL_Rect& r, std::uint32_t value) {
  blit::fill(p, {r.x, r.y, r.w, r.h}, value);
}

// A picture ready to draw: the renderer's texture, or where the painter
// blits, its pixels cut into runs (in the target's format if opaque, else
// ARGB8888), and a texture only if SDL must draw it after all.
struct Picture {
  TexturePtr texture;
  SurfacePtr pixels;
  blit::Runs runs;
  bool opaque = false;
  // A picture made small at first and drawn scaled up (a texture only): its
  // pixels for each pixel it is drawn over, across and down; 1 when as made.
  float smallX = 1, smallY = 1;
  explicit operator bool() const { return texture || pixels; }
};

// A piece of what fills the bars beside or above the game's screen: the part
// `part` of a picture as wide as the output, with its top at row `y`,
// repeated `times` down from there (a layer's edge row carried on).
struct BarPiece {
  Picture* picture;
  blit::Part part;
  int y = 0;
  int times = 1;
  std::uint32_t tint = 0xffffffffu;  // laid on at paint time (see Item::tint)
};

// Makes pictures for the renderer, or for the painter's own blitting while it
// blits, and hands out the ids that tell them apart in the draw list.
class Pictures {
 public:
  Pictures(SDL_Renderer* renderer, Uint32 nativeFormat)
      : renderer_(renderer), nativeFormat_(nativeFormat) {}

  SDL_Renderer* renderer() const { return renderer_; }
  // What opaque textures (and, while blitting, opaque pixels) are made in.
  Uint32 nativeFormat() const { return nativeFormat_; }
  // Whether pictures are made as pixels for the painter's own blitting.
  bool blits() const { return blits_; }
  // From now on pictures are pixels in the target's `format` (see blitter.h).
  void blitInto(Uint32 format) {
    blits_ = true;
    nativeFormat_ = format;
  }
  // From now on SDL draws: pictures are textures.
  void stopBlitting() { blits_ = false; }

  // A new id, never reused, unlike a texture's address.
  std::uint64_t newId() { return nextId_++; }
  Picture upload(SurfacePtr s, bool opaque);
  // The picture's texture, made now if the painter blitted it so far.
  SDL_Texture* textureOf(Picture& p);
  TexturePtr texture(SDL_Surface* s, bool opaque);

 private:
  SDL_Renderer* renderer_;
  Uint32 nativeFormat_;
  bool blits_ = false;
  std::uint64_t nextId_ = 1;
};

}  // namespace vortiga
