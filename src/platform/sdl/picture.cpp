#include "platform/sdl/picture.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define VORTIGA_BIG_PAGES 1
#endif

#include <cstdint>
#include <vector>

namespace vortiga {

// A new surface's memory is the cost of a first picture: the system hands a
// page at a time to the first write of it, and with SDL's memory each of the
// few screen-sized pictures of a start (the target, the composed background,
// the sky baked in its colours) takes a thousand faults, some milliseconds.
// Pictures of a screen's size get memory of their own instead, asked for in
// big (2 MB) pages, which come clear as SDL's do: the first picture's pixels
// cost a tenth as much. Such a surface carries kBigPixels as its user data
// and gives its memory back in freeSurface.
namespace {
#ifdef VORTIGA_BIG_PAGES
constexpr std::size_t kBigPage = std::size_t{2} << 20;
constexpr std::size_t kBigPixelsFrom = kBigPage * 3 / 4;  // smaller: SDL's memory
char kBigPixels;

std::size_t bigLength(std::size_t bytes) {
  return (bytes + kBigPage - 1) / kBigPage * kBigPage;
}

// `length` bytes at a big page's boundary (the system is asked for one page
// more and gives back what lies outside), or null.
void* bigPages(std::size_t length) {
  void* raw =
      mmap(nullptr, length + kBigPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t at = (start + kBigPage - 1) / kBigPage * kBigPage;
  if (at > start) munmap(raw, at - start);
  if (const std::uintptr_t tail = start + length + kBigPage - (at + length); tail > 0)
    munmap(reinterpret_cast<void*>(at + length), tail);
  void* pages = reinterpret_cast<void*>(at);
  madvise(pages, length, MADV_HUGEPAGE);  // a hint: without it, small pages
  return pages;
}
#endif
}  // namespace

SurfacePtr newSurface(int w, int h, Uint32 format) {
#ifdef VORTIGA_BIG_PAGES
  const std::size_t bytes =
      static_cast<std::size_t>(w > 0 ? w : 0) * 4 * static_cast<std::size_t>(h > 0 ? h : 0);
  if (bytes >= kBigPixelsFrom && static_cast<long long>(w) * 4 <= INT32_MAX &&
      SDL_BYTESPERPIXEL(format) == 4) {
    const std::size_t length = bigLength(bytes);
    if (void* pixels = bigPages(length)) {
      SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, format));
      if (s) {
        s->userdata = &kBigPixels;
        return s;
      }
      munmap(pixels, length);
      return s;
    }
  }
#endif
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

void freeSurface(SDL_Surface* s) {
#ifdef VORTIGA_BIG_PAGES
  if (s && s->userdata == &kBigPixels && (s->flags & SDL_PREALLOC) && s->refcount == 1) {
    void* pixels = s->pixels;
    const std::size_t length =
        bigLength(static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h));
    SDL_FreeSurface(s);
    munmap(pixels, length);
    return;
  }
#endif
  SDL_FreeSurface(s);
}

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
