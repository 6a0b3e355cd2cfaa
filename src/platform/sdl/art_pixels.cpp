#include "platform/sdl/art_pixels.h"

#include <SDL_image.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include "platform/services/shared_library.h"
#endif

namespace vortiga {

bool isOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const std::uint32_t* p = pixelRow(s, y);
    for (int x = 0; x < s->w; ++x)
      if ((p[x] >> 24) != 0xff) return false;
  }
  return true;
}

// The colour a row of a tinted picture is multiplied by: `rgba`, or with a
// gradient the colour running from `rgbaTop` on the top row to `rgba` on the
// bottom one, in whole numbers, so the same picture comes out to the byte.
std::uint32_t rowMix(int y, int h, std::uint32_t rgba, bool gradient, std::uint32_t rgbaTop) {
  if (!gradient) return rgba;
  const std::uint32_t span = static_cast<std::uint32_t>(std::max(1, h - 1));
  const std::uint32_t down = static_cast<std::uint32_t>(std::min(y, h - 1));
  std::uint32_t mix = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t top = (rgbaTop >> shift) & 0xff, bottom = (rgba >> shift) & 0xff;
    mix |= ((top * (span - down) + bottom * down + span / 2) / span) << shift;
  }
  return mix;
}

// A channel times a tint's channel, rounded: (v * m + 127) / 255, which for
// v, m in [0, 255] is exactly (t + 1 + (t >> 8)) >> 8 with t = v * m + 127.
namespace {
constexpr std::uint32_t scaled(std::uint32_t v, std::uint32_t m) {
  const std::uint32_t t = v * m + 127;
  return (t + 1 + (t >> 8)) >> 8;
}
}  // namespace

// Four pixels at a time in 16-bit lanes where the processor has them.
void Tint::row(const std::uint32_t* in, std::uint32_t* o, int w, std::uint32_t mix, bool flip) {
  if (mix == 0xffffffffu && !flip) {
    std::memcpy(o, in, static_cast<std::size_t>(w) * 4);  // white: the picture as it is
    return;
  }
  const std::uint32_t mr = mix >> 24, mg = (mix >> 16) & 0xff, mb = (mix >> 8) & 0xff,
                      ma = mix & 0xff;
  int x = 0;
#ifdef __SSE2__
  if (!flip) {
    // The bytes of a pixel in memory: blue, green, red, alpha.
    const __m128i m =
        _mm_setr_epi16(static_cast<short>(mb), static_cast<short>(mg), static_cast<short>(mr),
                       static_cast<short>(ma), static_cast<short>(mb), static_cast<short>(mg),
                       static_cast<short>(mr), static_cast<short>(ma));
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    auto times = [&](__m128i v) {
      const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, m), half);
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    };
    for (; x + 4 <= w; x += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
      const __m128i lo = times(_mm_unpacklo_epi8(p, zero)), hi = times(_mm_unpackhi_epi8(p, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(lo, hi));
    }
  }
#endif
  for (; x < w; ++x) {
    const std::uint32_t p = in[flip ? w - 1 - x : x];
    o[x] = scaled(p >> 24, ma) << 24 | scaled((p >> 16) & 0xff, mr) << 16 |
           scaled((p >> 8) & 0xff, mg) << 8 | scaled(p & 0xff, mb);
  }
}

// The picture times a colour (see rowMix and Tint).
SurfacePtr tinted(const SDL_Surface* src, std::uint32_t rgba, bool flip, bool gradient,
                  std::uint32_t rgbaTop) {
  SurfacePtr out = newSurface(src->w, src->h);
  if (!out) return out;
  Tint tint;
  for (int y = 0; y < src->h; ++y)
    tint.row(pixelRow(src, y), pixelRow(out.get(), y), src->w,
             rowMix(y, src->h, rgba, gradient, rgbaTop), flip);
  return out;
}

namespace {
bool opaqueAt(const SDL_Surface* s, int x, int y) {
  return (pixelRow(s, y)[x] >> 24) == 0xff;
}

}  // namespace

// The opaque middle of a picture (a panel's face inside its rounded corners):
// the run of opaque pixels through its centre, across and down, shrunk until
// its edges are opaque, then checked whole. Nothing for a picture whose middle
// is see-through.
SDL_Rect solidMiddle(const SDL_Surface* s) {
  const int cx = s->w / 2, cy = s->h / 2;
  if (s->w < 8 || s->h < 8 || !opaqueAt(s, cx, cy)) return {0, 0, 0, 0};
  int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
  while (x0 > 0 && opaqueAt(s, x0 - 1, cy)) --x0;
  while (x1 + 1 < s->w && opaqueAt(s, x1 + 1, cy)) ++x1;
  while (y0 > 0 && opaqueAt(s, cx, y0 - 1)) --y0;
  while (y1 + 1 < s->h && opaqueAt(s, cx, y1 + 1)) ++y1;
  auto edgesOpaque = [&] {
    for (int x = x0; x <= x1; ++x)
      if (!opaqueAt(s, x, y0) || !opaqueAt(s, x, y1)) return false;
    for (int y = y0; y <= y1; ++y)
      if (!opaqueAt(s, x0, y) || !opaqueAt(s, x1, y)) return false;
    return true;
  };
  const int step = std::max(2, std::min(s->w, s->h) / 64);
  while (x1 - x0 > 2 * step && y1 - y0 > 2 * step && !edgesOpaque()) {
    x0 += step;
    x1 -= step;
    y0 += step;
    y1 -= step;
  }
  if (x1 - x0 <= 2 * step || y1 - y0 <= 2 * step) return {0, 0, 0, 0};
  for (int y = y0; y <= y1; ++y) {
    const std::uint32_t* p = pixelRow(s, y);
    for (int x = x0; x <= x1; ++x)
      if ((p[x] >> 24) != 0xff) return {0, 0, 0, 0};
  }
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The picture turned anticlockwise (on screen) by `degrees` about its centre,
// sampled bilinearly on premultiplied colour; the result holds the turned box.
SurfacePtr turned(const SDL_Surface* src, int degrees) {
  const double t = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(t), s = std::sin(t);
  const int w = src->w, h = src->h;
  const int nw =
      std::max(1, static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)));
  const int nh =
      std::max(1, static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)));
  SurfacePtr out = newSurface(nw, nh);
  if (!out) return out;
  auto texel = [&](int x, int y, float* acc, float weight) {
    if (x < 0 || y < 0 || x >= w || y >= h || weight <= 0) return;
    const std::uint32_t p = pixelRow(src, y)[x];
    const float a = static_cast<float>(p >> 24) * weight;
    acc[0] += a;
    acc[1] += static_cast<float>((p >> 16) & 0xff) * a;
    acc[2] += static_cast<float>((p >> 8) & 0xff) * a;
    acc[3] += static_cast<float>(p & 0xff) * a;
  };
  for (int y = 0; y < nh; ++y) {
    std::uint32_t* o = pixelRow(out.get(), y);
    for (int x = 0; x < nw; ++x) {
      const double dx = x + 0.5 - nw / 2.0, dy = y + 0.5 - nh / 2.0;
      const double sx = dx * c - dy * s + w / 2.0 - 0.5, sy = dx * s + dy * c + h / 2.0 - 0.5;
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const float fx = static_cast<float>(sx - x0), fy = static_cast<float>(sy - y0);
      float acc[4] = {0, 0, 0, 0};
      texel(x0, y0, acc, (1 - fx) * (1 - fy));
      texel(x0 + 1, y0, acc, fx * (1 - fy));
      texel(x0, y0 + 1, acc, (1 - fx) * fy);
      texel(x0 + 1, y0 + 1, acc, fx * fy);
      if (acc[0] <= 0.5f) continue;
      const auto ch = [&](float v) {
        return static_cast<std::uint32_t>(std::clamp(v / acc[0], 0.0f, 255.0f));
      };
      const auto a = static_cast<std::uint32_t>(std::clamp(acc[0], 0.0f, 255.0f));
      o[x] = (a << 24) | (ch(acc[1]) << 16) | (ch(acc[2]) << 8) | ch(acc[3]);
    }
  }
  return out;
}

// The SVG text with the root element given the pixel size to rasterise at.
// The art files carry no width or height of their own, only a viewBox.
namespace {
std::string sizedSvg(const std::string& svg, int w, int h) {
  const std::size_t at = svg.find("<svg");
  if (at == std::string::npos) return svg;
  std::string out = svg;
  out.insert(at + 4, " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"");
  return out;
}

// The value of attribute `name` in the tag text, and where it stands (its
// first character and one past its closing quote); npos if it is not there.
struct Attribute {
  std::size_t from = std::string::npos, to = std::string::npos;
  std::string value;
};
Attribute attribute(const std::string& tag, const char* name) {
  Attribute a;
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return a;
  const std::size_t end = tag.find('"', at + key.size());
  if (end == std::string::npos) return a;
  a.from = at;
  a.to = end + 1;
  a.value = tag.substr(at + key.size(), end - at - key.size());
  return a;
}

std::string number(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.9g", v);
  return s;
}

// The SVG text whose picture at w x rows is the band [top, top + rows) of
// its picture at w x h: the root's viewBox cut to the band, stretched as the
// whole picture would be. Empty where the root is not one this can cut (no
// viewBox, or an alignment other than none or the default centred fit).
std::string bandSvg(const std::string& svg, int w, int h, int top, int rows) {
  const std::size_t at = svg.find("<svg");
  const std::size_t close = at == std::string::npos ? at : svg.find('>', at);
  if (close == std::string::npos) return {};
  std::string tag = svg.substr(at, close - at);
  const Attribute box = attribute(tag, "viewBox");
  double vx = 0, vy = 0, vw = 0, vh = 0;
  if (box.from == std::string::npos ||
      std::sscanf(box.value.c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) != 4 || vw <= 0 ||
      vh <= 0)
    return {};
  const Attribute align = attribute(tag, "preserveAspectRatio");
  const bool none = align.value == "none";
  if (!none && !align.value.empty() && align.value != "xMidYMid" && align.value != "xMidYMid meet")
    return {};
  if (tag.find(" width=") != std::string::npos || tag.find(" height=") != std::string::npos)
    return {};
  // Pixels per unit across and down, and where the viewBox's corner falls.
  double sx = w / vw, sy = h / vh, ox = 0, oy = 0;
  if (!none) {
    sx = sy = std::min(sx, sy);
    ox = (w - vw * sx) / 2;
    oy = (h - vh * sy) / 2;
  }
  const std::string cut = " viewBox=\"" + number(vx - ox / sx) + " " +
                          number(vy + (top - oy) / sy) + " " + number(w / sx) + " " +
                          number(rows / sy) + "\" preserveAspectRatio=\"none\" width=\"" +
                          std::to_string(w) + "\" height=\"" + std::to_string(rows) + "\"";
  // The two attributes out, the later first, then the cut box in.
  Attribute first = box, second = align;
  if (second.from != std::string::npos && second.from < first.from) std::swap(first, second);
  if (second.from != std::string::npos) tag.erase(second.from, second.to - second.from);
  tag.erase(first.from, first.to - first.from);
  tag.insert(4, cut);
  return svg.substr(0, at) + tag + svg.substr(close);
}

}  // namespace

namespace {
// SVGs are rasterised by SDL_image, whose library brings the loaders of
// picture formats the game never reads (PNG, JPEG, TIFF, WebP and what they
// need): a dozen libraries a start would map before its first picture. With
// the art cache filled a start rasterises nothing, so the library is opened
// at the first SVG to rasterise (on whichever thread: made once). Null, said
// once on stderr, if it cannot be opened.
using LoadSizedSvg = SDL_Surface*(SDL_RWops*, int, int);
#ifndef __EMSCRIPTEN__
constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";
#endif
LoadSizedSvg* svgLoader() {
#ifdef __EMSCRIPTEN__
  return &IMG_LoadSizedSVG_RW;
#else
  static LoadSizedSvg* const load = [] {
    SharedLibrary image(kImageLibrary);  // stays open for the process
    LoadSizedSvg* f = image.ok() ? image.function<LoadSizedSvg>("IMG_LoadSizedSVG_RW") : nullptr;
    if (!f) std::fprintf(stderr, "vortiga: cannot rasterise art: %s\n", image.problem().c_str());
    return f;
  }();
  return load;
#endif
}
}  // namespace

namespace {
// The SVG text's picture, sized by its root, at exactly w x h pixels.
SurfacePtr rasteriseSized(const std::string& sized, int w, int h) {
  LoadSizedSvg* load = svgLoader();
  if (!load) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
  SurfacePtr raw(rw ? load(rw, w, h) : nullptr);
  if (rw) SDL_RWclose(rw);
  if (!raw) return raw;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  // The rasteriser rounds sizes up; the picture must fill exactly w x h.
  if (argb && (argb->w != w || argb->h != h)) {
    SurfacePtr fit = newSurface(w, h);
    SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_NONE);
    SDL_Rect src{0, 0, std::min(w, argb->w), std::min(h, argb->h)};
    SDL_BlitSurface(argb.get(), &src, fit.get(), nullptr);
    argb = std::move(fit);
  }
  return argb;
}
}  // namespace

// An SVG's picture at exactly w x h pixels (ARGB8888), or null. Touches no
// state of the painter, so a worker thread may run it.
SurfacePtr rasterise(const std::string& svg, int w, int h) {
  return rasteriseSized(sizedSvg(svg, w, h), w, h);
}

SurfacePtr rasteriseBand(const std::string& svg, int w, int h, int top, int rows) {
  if (w <= 0 || rows <= 0 || top < 0 || top + rows > h) return nullptr;
  const std::string band = bandSvg(svg, w, h, top, rows);
  return band.empty() ? nullptr : rasteriseSized(band, w, rows);
}

}  // namespace vortiga
