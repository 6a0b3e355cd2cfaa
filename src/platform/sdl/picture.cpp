#include "platform/sdl/picture.h"

#include <vector>

namespace vortiga {

Picture Pictures::upload(SurfacePtr s, bool opaque) {
  Picture p;
  p.opaque = opaque;
  if (!s) return p;
  if (!blits_) {
    p.texture = texture(s.get(), opaque);
    return p;
  }
  // Kept as the blitter draws it: an opaque picture in the target's format (as
  // its texture would have been), a see-through one in ARGB8888.
  const Uint32 format = opaque ? nativeFormat_ : Uint32{SDL_PIXELFORMAT_ARGB8888};
  if (s->format->format != format) {
    s.reset(SDL_ConvertSurfaceFormat(s.get(), format, 0));
    if (!s) return p;
  }
  p.runs = blit::Runs(blit::Plane{s->pixels, s->w, s->h, s->pitch}, opaque);
  p.pixels = std::move(s);
  return p;
}

SDL_Texture* Pictures::textureOf(Picture& p) {
  if (!p.texture && p.pixels) p.texture = texture(p.pixels.get(), p.opaque);
  return p.texture.get();
}

TexturePtr Pictures::texture(SDL_Surface* s, bool opaque) {
  if (opaque && nativeFormat_ != s->format->format) {
    // Converted to the window's format in bands of rows, so a full-screen
    // picture needs no second full-size copy on its way in.
    TexturePtr t(SDL_CreateTexture(renderer_, nativeFormat_, SDL_TEXTUREACCESS_STATIC, s->w, s->h));
    const int bytes = SDL_BYTESPERPIXEL(nativeFormat_);
    constexpr int kBand = 64;
    std::vector<unsigned char> band(static_cast<std::size_t>(s->w) * bytes * kBand);
    bool ok = t && SDL_BYTESPERPIXEL(s->format->format) == 4;
    for (int y = 0; ok && y < s->h; y += kBand) {
      const int rows = std::min(kBand, s->h - y);
      const SDL_Rect r{0, y, s->w, rows};
      ok = SDL_ConvertPixels(s->w, rows, s->format->format,
                             static_cast<const unsigned char*>(s->pixels) +
                                 static_cast<std::ptrdiff_t>(y) * s->pitch,
                             s->pitch, nativeFormat_, band.data(), s->w * bytes) == 0 &&
           SDL_UpdateTexture(t.get(), &r, band.data(), s->w * bytes) == 0;
    }
    if (ok) {
      SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
      return t;
    }
  }
  TexturePtr t(SDL_CreateTextureFromSurface(renderer_, s));
  if (t) SDL_SetTextureBlendMode(t.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace vortiga
