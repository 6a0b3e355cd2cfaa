#include "platform/sdl/painter.h"

#include <SDL_image.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/prefetch.h"

namespace vortiga {

namespace {

constexpr long long kForgetAfterFrames = 300;  // about five seconds at 60 frames a second
constexpr int kMaxTurnsPerArt = 24;            // past this, an art turns at draw time
// Every so often the software renderer paints everything anyway, so a missed
// change could never stay on screen for long.
constexpr long long kPaintAllEvery = 120;
// Past this share of the screen, painting all is as cheap as painting parts.
constexpr double kMostOfTheScreen = 0.6;
// Pictures of at least this many pixels are searched for an opaque middle.
constexpr long long kSolidSearchPixels = 200000;
// Hidden pictures of at least this many pixels are made ahead on a worker
// thread: an SVG as large as a panel takes the rasteriser some 30 ms.
constexpr long long kPrewarmPixels = 4000;
// Untinted pictures of at least this many pixels are not kept once baked (see baked()).
constexpr long long kDropBasePixels = 200000;
// Pictures that paint at least this many pixels are painted on the band
// workers too; fewer, on this thread alone.
constexpr long long kShareOut = 40000;

// std::lround of a float, inline: a picture rounds a few boxes for each of its
// copies. The same to the bit: v less its whole part is exact in a float.
inline long roundNear(float v) {
  if (!(std::fabs(v) < 1e9f)) return std::lround(v);
  const long whole = static_cast<long>(v);
  const float frac = v - static_cast<float>(whole);
  return whole + (frac >= 0.5f) - (frac <= -0.5f);
}
long roundNear(double) = delete;  // only floats round here as they do in std::lround

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect united(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(roundNear(clamp01(v) * 255.0f));
}

std::uint32_t packColor(Color c) {
  return (std::uint32_t{byte(c.r)} << 24) | (std::uint32_t{byte(c.g)} << 16) |
         (std::uint32_t{byte(c.b)} << 8) | std::uint32_t{byte(c.a)};
}

// A picture of w x h, every pixel clear (SDL clears a new surface's memory).
SurfacePtr newSurface(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

std::uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}
const std::uint32_t* row(const SDL_Surface* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                y * s->pitch);
}

bool isOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const std::uint32_t* p = row(s, y);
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
constexpr std::uint32_t scaled(std::uint32_t v, std::uint32_t m) {
  const std::uint32_t t = v * m + 127;
  return (t + 1 + (t >> 8)) >> 8;
}

// Rows of pixels (straight alpha, ARGB8888) times a colour, mirrored if asked.
// Four pixels at a time in 16-bit lanes where the processor has them.
class Tint {
 public:
  void row(const std::uint32_t* in, std::uint32_t* o, int w, std::uint32_t mix, bool flip) {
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
      const __m128i m = _mm_setr_epi16(
          static_cast<short>(mb), static_cast<short>(mg), static_cast<short>(mr),
          static_cast<short>(ma), static_cast<short>(mb), static_cast<short>(mg),
          static_cast<short>(mr), static_cast<short>(ma));
      const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(127),
                    one = _mm_set1_epi16(1);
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
};

// The picture times a colour (see rowMix and Tint).
SurfacePtr tinted(const SDL_Surface* src, std::uint32_t rgba, bool flip, bool gradient = false,
                  std::uint32_t rgbaTop = 0) {
  SurfacePtr out = newSurface(src->w, src->h);
  if (!out) return out;
  Tint tint;
  for (int y = 0; y < src->h; ++y)
    tint.row(row(src, y), row(out.get(), y), src->w, rowMix(y, src->h, rgba, gradient, rgbaTop),
             flip);
  return out;
}

bool opaqueAt(const SDL_Surface* s, int x, int y) {
  return (row(s, y)[x] >> 24) == 0xff;
}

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
    const std::uint32_t* p = row(s, y);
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
    const std::uint32_t p = row(src, y)[x];
    const float a = static_cast<float>(p >> 24) * weight;
    acc[0] += a;
    acc[1] += static_cast<float>((p >> 16) & 0xff) * a;
    acc[2] += static_cast<float>((p >> 8) & 0xff) * a;
    acc[3] += static_cast<float>(p & 0xff) * a;
  };
  for (int y = 0; y < nh; ++y) {
    std::uint32_t* o = row(out.get(), y);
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
std::string sizedSvg(const std::string& svg, int w, int h) {
  const std::size_t at = svg.find("<svg");
  if (at == std::string::npos) return svg;
  std::string out = svg;
  out.insert(at + 4, " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"");
  return out;
}

}  // namespace

std::size_t Painter::ArtKeyHash::operator()(const ArtKey& k) const {
  std::size_t h = std::hash<std::string>{}(k.art);
  auto mix = [&](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<std::uint64_t>(k.w) << 32 | static_cast<std::uint32_t>(k.h));
  mix(k.rgba);
  mix(static_cast<std::uint64_t>(k.angle) << 1 | (k.flip ? 1 : 0));
  if (k.gradient) mix(k.rgbaTop);
  return h;
}

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path artDir,
                 std::filesystem::path fontFile, ArtCache cache, SDL_Surface* target)
    : renderer_(renderer),
      artDir_(std::move(artDir)),
      fontFile_(std::move(fontFile)),
      cache_(std::move(cache)),
      target_(target) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0)
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Opaque pictures in the window's own format copy as plain memory.
  if (SDL_Window* w = SDL_RenderGetWindow(renderer_))
    if (const Uint32 f = SDL_GetWindowPixelFormat(w); f != SDL_PIXELFORMAT_UNKNOWN)
      nativeFormat_ = f;
  if (software_ && blitMatchesRenderer()) {
    blit_ = true;
    nativeFormat_ = blitFormat_;
    // Only the painter's own blitting paints in bands.
    bands_ = std::make_unique<BandWorkers>(kBandWorkers);
  }
  if (TTF_Init() != 0) std::fprintf(stderr, "vortiga: no text: %s\n", TTF_GetError());
}

Painter::~Painter() {
  warming_.clear();  // waits for a picture still being made
  items_.clear();
  last_.clear();
  labels_.clear();
  glyphs_.clear();
  baked_.clear();
  if (font_) TTF_CloseFont(font_);
  TTF_Quit();
}

void Painter::begin() {
  ++frame_;
  textSpent_ = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
    outW_ = kWidth;
    outH_ = kHeight;
  }
  scale_ = std::min(static_cast<float>(outW_) / kWidth, static_cast<float>(outH_) / kHeight);
  const int w = std::max(1, static_cast<int>(roundNear(kWidth * scale_)));
  const int h = std::max(1, static_cast<int>(roundNear(kHeight * scale_)));
  viewport_ = {(outW_ - w) / 2, (outH_ - h) / 2, w, h};
  SDL_RenderSetViewport(renderer_, nullptr);
  items_.clear();
  keys_.clear();
  backdropArt_.clear();
}

void Painter::backdrop(const std::string& art, Color color) {
  backdropArt_ = art;
  backdropRgba_ = packColor(color);
}

void Painter::end() {
  bool all = !software_ || paintAll_ || outW_ != lastOutW_ || outH_ != lastOutH_ ||
             frame_ - lastFullPaint_ >= kPaintAllEvery;
  SDL_Surface* target = blit_ ? blitTarget() : nullptr;
  bool stopBlitting = false;
  if (blit_ && (!target || target->format->format != blitFormat_ || target->w != outW_ ||
                target->h != outH_)) {
    // Not the surface the blitter was checked on (a window's surface made
    // again in another format): SDL draws from now on.
    blit_ = false;
    stopBlitting = true;
    target = nullptr;
    all = true;
  }
  if (target) {
    paintBlit(*target, all);
    if (all) lastFullPaint_ = frame_;
  }
  std::vector<SDL_Rect> areas;
  if (!all && !target) {
    areas = changedAreas();
    long long area = 0;
    for (const SDL_Rect& r : areas) area += static_cast<long long>(r.w) * r.h;
    all = static_cast<double>(area) > kMostOfTheScreen * viewport_.w * viewport_.h;
  }
  if (!target) {
    painted_ = 0;
    if (all) {
      paintWhole();
      lastFullPaint_ = frame_;
    } else {
      for (const SDL_Rect& r : areas) paint(&r);
    }
  }
  paintAll_ = false;
  lastOutW_ = outW_;
  lastOutH_ = outH_;
  std::swap(last_, items_);
  std::swap(lastKeys_, keys_);
  items_.clear();
  keys_.clear();
  if (stopBlitting) forget();
  // The first picture of a new scene: what it did not draw belongs to the old
  // scene and goes now, not seconds later while the new one's pictures come in.
  const bool sceneChanged = sceneChanged_;
  sceneChanged_ = false;
  if (frame_ % 60 != 0 && !sceneChanged) return;
  const long long old = sceneChanged ? frame_ : frame_ - kForgetAfterFrames;
  for (auto it = baked_.begin(); it != baked_.end();) {
    if (it->second.lastUsed < old) {
      if (it->first.angle != 0) --turnsOf_[it->first.art];
      forgetRecent();
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(bases_, [&](const auto& e) { return e.second.lastUsed < old && !e.second.kept; });
  std::erase_if(labels_, [&](const auto& e) { return e.second.lastUsed < old; });
  std::erase_if(glyphs_, [&](const auto& e) { return e.second.lastUsed < old; });
}

void Painter::sceneLoaded() {
  // What the new scene's first picture does not draw goes after it (see end()).
  sceneChanged_ = true;
  labels_.clear();
  // What was made ahead for the old scene may go once it is unused.
  for (auto& [key, b] : bases_) b.kept = false;
}

void Painter::forget() {
  items_.clear();
  last_.clear();
  keys_.clear();
  lastKeys_.clear();
  dropBackground();
  labels_.clear();
  glyphs_.clear();
  forgetRecent();
  baked_.clear();
  turnsOf_.clear();
  paintAll_ = true;
}

// Where this frame's list differs from the last: the copies that came, went or
// changed. The lists are matched in order, so whatever is left unmarked is the
// same copies in the same order, and paints the same pixels.
void Painter::changedBounds(std::vector<SDL_Rect>& out) const {
  constexpr std::size_t kLookAhead = 12;
  const auto& a = last_;
  const auto& b = items_;
  // Copies are told apart by their keys first, which a look ahead reads in a row.
  const std::uint64_t* ka = lastKeys_.data();
  const std::uint64_t* kb = keys_.data();
  const auto same = [&](std::size_t x, std::size_t y) { return ka[x] == kb[y] && a[x] == b[y]; };
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (same(i, j)) {
      ++i;
      ++j;
      continue;
    }
    std::size_t inA = 0, inB = 0;  // how far ahead the other side's copy turns up
    for (std::size_t k = 1; k <= kLookAhead && !inA && i + k < a.size(); ++k)
      if (same(i + k, j)) inA = k;
    for (std::size_t k = 1; k <= kLookAhead && !inB && j + k < b.size(); ++k)
      if (same(i, j + k)) inB = k;
    if (inA && (!inB || inA <= inB)) {
      for (std::size_t k = 0; k < inA; ++k) out.push_back(a[i + k].bounds);  // gone
      i += inA;
    } else if (inB) {
      for (std::size_t k = 0; k < inB; ++k) out.push_back(b[j + k].bounds);  // new
      j += inB;
    } else if (a[i].id == b[j].id && a[i].bounds.y == b[j].bounds.y &&
               a[i].bounds.h == b[j].bounds.h && overlaps(a[i].bounds, b[j].bounds)) {
      // The same picture moved across, its old and new boxes overlapping: one
      // box holds both, and no more.
      out.push_back(united(a[i++].bounds, b[j++].bounds));
    } else {
      out.push_back(a[i++].bounds);
      out.push_back(b[j++].bounds);
    }
  }
  for (; i < a.size(); ++i) out.push_back(a[i].bounds);
  for (; j < b.size(); ++j) out.push_back(b[j].bounds);
}

std::vector<SDL_Rect> Painter::changedAreas() const {
  std::vector<SDL_Rect> out;
  changedBounds(out);
  // Held to the screen, then merged where they touch, so no pixel is painted twice.
  std::vector<SDL_Rect> held;
  for (const SDL_Rect& r : out) {
    SDL_Rect c;
    if (SDL_IntersectRect(&r, &viewport_, &c)) held.push_back(c);
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t x = 0; x < held.size() && !merged; ++x)
      for (std::size_t y = x + 1; y < held.size() && !merged; ++y) {
        const SDL_Rect grown{held[x].x - 4, held[x].y - 4, held[x].w + 8, held[x].h + 8};
        if (overlaps(grown, held[y])) {
          held[x] = united(held[x], held[y]);
          held.erase(held.begin() + static_cast<std::ptrdiff_t>(y));
          merged = true;
        }
      }
  }
  return held;
}

// The whole picture. Where a copy high in the list has a large opaque middle
// (an open panel), that middle is painted from that copy up and the screen
// around it in full, so the layers under the panel are not painted twice over.
void Painter::paintWhole() {
  const Item* top = nullptr;
  for (const Item& it : items_) {
    SDL_Rect inside;
    if (it.solid.w > 0 && SDL_IntersectRect(&it.solid, &viewport_, &inside) &&
        static_cast<long long>(inside.w) * inside.h * 5 >=
            static_cast<long long>(viewport_.w) * viewport_.h)
      top = &it;
  }
  if (!top) {
    paint(nullptr);
    return;
  }
  SDL_Rect mid;
  SDL_IntersectRect(&top->solid, &viewport_, &mid);
  if (viewport_.w != outW_ || viewport_.h != outH_) clearBars();
  const int vx = viewport_.x, vy = viewport_.y, vr = vx + viewport_.w, vb = vy + viewport_.h;
  const SDL_Rect around[] = {
      {vx, vy, viewport_.w, mid.y - vy},                           // above
      {vx, mid.y + mid.h, viewport_.w, vb - (mid.y + mid.h)},      // below
      {vx, mid.y, mid.x - vx, mid.h},                              // left
      {mid.x + mid.w, mid.y, vr - (mid.x + mid.w), mid.h},         // right
  };
  paint(&mid);
  for (const SDL_Rect& r : around)
    if (r.w > 0 && r.h > 0) paint(&r);
}

// Clears the whole output; the bars beside or above the game's screen show the
// backdrop, not black.
void Painter::clearBars() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (!backdropArt_.empty() && (viewport_.w != outW_ || viewport_.h != outH_))
    if (Baked* b = baked(ArtKey{backdropArt_, outW_, outH_, backdropRgba_, 0, false}))
      SDL_RenderCopy(renderer_, textureOf(b->picture), nullptr, nullptr);
}

// Paints the copies that touch `area` (all of them, and the bars, if null).
void Painter::paint(const SDL_Rect* area) {
  const SDL_Rect clip = area ? *area : viewport_;
  painted_ +=
      area ? static_cast<long long>(clip.w) * clip.h : static_cast<long long>(outW_) * outH_;
  // The top-most copy that covers the whole area with opaque colour (the sky,
  // the middle of a panel) paints every pixel of it anyway: nothing under it
  // is painted, and there is no clearing.
  std::size_t first = 0;
  bool covered = false;
  for (std::size_t i = items_.size(); i-- > 0;) {
    const Item& it = items_[i];
    if (it.solid.w <= 0) continue;
    SDL_Rect inside;
    if (SDL_IntersectRect(&it.solid, &clip, &inside) && SDL_RectEquals(&inside, &clip)) {
      first = i;
      covered = true;
      break;
    }
  }
  if (!area && !(covered && viewport_.w == outW_ && viewport_.h == outH_)) clearBars();
  SDL_RenderSetClipRect(renderer_, &clip);
  if (area && !covered) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &clip);
  }
  for (std::size_t i = first; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (area && !overlaps(it.bounds, clip)) continue;
    const SDL_Rect* src = it.src.w > 0 ? &it.src : nullptr;
    SDL_Texture* texture = textureOf(*it.picture);
    if (!texture) continue;
    // Within its opaque middle a see-through picture is copied as it stands,
    // which the software renderer does far faster than blending.
    const bool plain = covered && i == first && !it.opaque;
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    if (it.angle != 0)
      SDL_RenderCopyEx(renderer_, texture, src, &it.dst, -it.angle, nullptr, SDL_FLIP_NONE);
    else
      SDL_RenderCopy(renderer_, texture, src, &it.dst);
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
}

// --- the painter's own blitting -------------------------------------------------

namespace {
constexpr int kTile = 8;       // output pixels a side of a tile the changes are kept in
constexpr int kBandRows = 32;  // rows painted together (a multiple of kTile)
constexpr std::size_t kFetchAhead = 8;  // copies a band asks for ahead of the one it draws
constexpr std::size_t kWriteAhead = 8;  // copies the list asks for ahead of the one it adds

// A copy at the bottom of the list goes into the background once it has stayed
// as it is for this many pictures, if it covers at least this share of the
// screen: small ones cost little to draw each time and come and go more often.
constexpr long long kSteadyFrames = 2;
constexpr long long kBackgroundShare = 16;
// The background reaches this far past the screen on each side, so it still
// covers the screen while the world trembles (a few pixels).
constexpr int kBackgroundMargin = 16;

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

blit::Plane planeOf(SDL_Surface& s) {
  return {s.pixels, s.w, s.h, s.pitch};
}

void fill(const blit::Plane& p, const SDL_Rect& r, std::uint32_t value) {
  for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(p.row(y) + r.x, r.w, value);
}
}  // namespace

SDL_Surface* Painter::blitTarget() const {
  if (target_) return target_;
  SDL_Window* w = SDL_RenderGetWindow(renderer_);
  return w ? SDL_GetWindowSurface(w) : nullptr;
}

// Whether the blitter draws what the renderer draws, onto the surface the
// renderer draws into: a strip of every alpha over varied pixels, drawn by SDL
// and by the blitter, must come out the same to the byte (which also shows the
// surface is the renderer's). The strip is painted over with the first picture.
bool Painter::blitMatchesRenderer() {
  SDL_Surface* t = blitTarget();
  constexpr int kW = 64, kH = 16;
  int ow = 0, oh = 0;
  if (!t || SDL_MUSTLOCK(t) || t->w < kW || t->h < kH ||
      (t->format->format != SDL_PIXELFORMAT_ARGB8888 &&
       t->format->format != SDL_PIXELFORMAT_RGB888) ||
      SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow != t->w || oh != t->h)
    return false;
  SurfacePtr strip = newSurface(kW, kH);
  if (!strip) return false;
  std::vector<std::uint32_t> want(static_cast<std::size_t>(kW) * kH);
  const blit::Plane to = planeOf(*t), from = planeOf(*strip);
  std::uint32_t seed = 0x2545f491u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto alpha = static_cast<std::uint32_t>(y * kW + x) & 0xff;
      from.row(y)[x] = alpha << 24 | (next() & 0xffffff);
      to.row(y)[x] = want[static_cast<std::size_t>(y * kW + x)] = next();
    }
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, strip.get()));
  if (!tex) return false;
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Rect dst{0, 0, kW, kH};
  if (SDL_RenderCopy(renderer_, tex.get(), nullptr, &dst) != 0 || SDL_RenderFlush(renderer_) != 0)
    return false;
  for (int y = 0; y < kH; ++y) {
    std::uint32_t* w = want.data() + static_cast<std::ptrdiff_t>(y) * kW;
    blit::blendRow(from.row(y), w, kW);
    if (!std::equal(w, w + kW, to.row(y))) return false;
  }
  blitFormat_ = t->format->format;
  return true;
}

void Painter::markDirty(const SDL_Rect& r) {
  SDL_Rect c;
  if (!meet(r, viewport_, c)) return;
  const int tx0 = c.x / kTile, tx1 = (c.x + c.w - 1) / kTile;
  for (int ty = c.y / kTile; ty <= (c.y + c.h - 1) / kTile; ++ty) {
    std::uint64_t* row = &dirty_[static_cast<std::size_t>(ty) * tileWords_];
    for (int w = tx0 / 64; w <= tx1 / 64; ++w) {
      const int lo = std::max(tx0, w * 64) - w * 64, hi = std::min(tx1, w * 64 + 63) - w * 64;
      const std::uint64_t upTo = hi == 63 ? ~0ULL : (1ULL << (hi + 1)) - 1;
      row[w] |= upTo & ~((1ULL << lo) - 1);
    }
  }
}

std::uint64_t Painter::dirtyBits(int ty, int tx0, int n) const {
  const std::uint64_t* row = &dirty_[static_cast<std::size_t>(ty) * tileWords_];
  const int w = tx0 / 64, off = tx0 % 64;
  std::uint64_t v = row[w] >> off;
  if (off && w + 1 < tileWords_) v |= row[w + 1] << (64 - off);
  return n >= 64 ? v : v & ((1ULL << n) - 1);
}

// Whether any of the tiles under `r` changed, or with `all`, every one.
bool Painter::anyDirty(const SDL_Rect& r, bool all) const {
  SDL_Rect c;
  if (!meet(r, viewport_, c)) return all;
  const int tx0 = c.x / kTile, tx1 = (c.x + c.w - 1) / kTile;
  for (int ty = c.y / kTile; ty <= (c.y + c.h - 1) / kTile; ++ty)
    for (int cx = tx0; cx <= tx1; cx += 64) {
      const int n = std::min(64, tx1 - cx + 1);
      const std::uint64_t bits = dirtyBits(ty, cx, n), full = n >= 64 ? ~0ULL : (1ULL << n) - 1;
      if (!all && bits) return true;
      if (all && bits != full) return false;
    }
  return all;
}

void Painter::drawPart(const Item& it, const SDL_Rect& r, const blit::Plane& target,
                       SDL_Point origin) const {
  const Picture& p = *it.picture;
  if (!p.pixels) return;
  const int sx = (it.src.w > 0 ? it.src.x : 0) + (r.x - it.dst.x),
            sy = (it.src.w > 0 ? it.src.y : 0) + (r.y - it.dst.y);
  p.runs.draw(planeOf(*p.pixels), {sx, sy, r.w, r.h}, target, r.x - origin.x, r.y - origin.y);
}

void Painter::drawOnChanged(const Item& it, const blit::Plane& target, const SDL_Rect& clip) const {
  SDL_Rect box;
  if (!meet(it.bounds, clip, box)) return;
  const int tx0 = box.x / kTile, tx1 = (box.x + box.w - 1) / kTile;
  const int ty0 = box.y / kTile, ty1 = (box.y + box.h - 1) / kTile;
  for (int cx = tx0; cx <= tx1; cx += 64) {
    const int n = std::min(64, tx1 - cx + 1);
    // Tile rows that changed alike are drawn together, a rectangle a run of tiles.
    for (int ty = ty0; ty <= ty1;) {
      const std::uint64_t bits = dirtyBits(ty, cx, n);
      int end = ty + 1;
      while (end <= ty1 && dirtyBits(end, cx, n) == bits) ++end;
      for (std::uint64_t rest = bits; rest;) {
        const int a = std::countr_zero(rest);
        const int b = a + std::countr_one(rest >> a);
        rest = b >= 64 ? 0 : rest & (~0ULL << b);
        const SDL_Rect r{(cx + a) * kTile, ty * kTile, (b - a) * kTile, (end - ty) * kTile};
        SDL_Rect part;
        if (meet(r, box, part)) drawPart(it, part, target);
      }
      ty = end;
    }
  }
}

// The copies at the bottom of the list that have stayed as they were, large
// ones (the sky, the hills), composited once into the background; changed
// tiles start from it. While they move all together (the world trembles) it
// stands for them moved; anything else of them that changes drops it.
void Painter::findBackground(SDL_Surface& target) {
  std::size_t same = 0;
  while (same < items_.size() && same < last_.size() && items_[same] == last_[same]) ++same;
  if (steadySince_.size() > same) steadySince_.resize(same);
  while (steadySince_.size() < same) steadySince_.push_back(frame_);
  backgroundShift_ = {0, 0};
  backgroundItems_ = backgroundHolds(backgroundShift_) ? backgroundList_.size() : 0;
  const long long big = static_cast<long long>(viewport_.w) * viewport_.h / kBackgroundShare;
  std::size_t steady = 0;
  while (steady < steadySince_.size() && frame_ - steadySince_[steady] >= kSteadyFrames) {
    const Item& it = items_[steady];
    SDL_Rect on;
    if (it.angle != 0 || !it.picture->pixels || !meet(it.dst, viewport_, on) ||
        static_cast<long long>(on.w) * on.h < big)
      break;
    ++steady;
  }
  if (steady > backgroundItems_) composeBackground(steady, target);
}

bool Painter::backgroundHolds(SDL_Point& shift) const {
  const std::size_t n = backgroundList_.size();
  if (n == 0 || items_.size() < n) return false;
  const int dx = items_[0].dst.x - backgroundList_[0].dst.x,
            dy = items_[0].dst.y - backgroundList_[0].dst.y;
  if (std::abs(dx) > kBackgroundMargin || std::abs(dy) > kBackgroundMargin) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Item& a = items_[i];
    const Item& b = backgroundList_[i];
    if (a.id != b.id || a.angle != b.angle || !SDL_RectEquals(&a.src, &b.src) ||
        a.dst.w != b.dst.w || a.dst.h != b.dst.h || a.dst.x - b.dst.x != dx ||
        a.dst.y - b.dst.y != dy)
      return false;
  }
  shift = {dx, dy};
  return true;
}

void Painter::composeBackground(std::size_t n, SDL_Surface& target) {
  const int m = kBackgroundMargin;
  const SDL_Rect area{viewport_.x - m, viewport_.y - m, viewport_.w + 2 * m, viewport_.h + 2 * m};
  if (!background_ || background_->w != area.w || background_->h != area.h ||
      background_->format->format != target.format->format)
    background_.reset(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, target.format->format));
  backgroundList_.clear();
  backgroundItems_ = 0;
  backgroundShift_ = {0, 0};
  if (!background_) return;
  const blit::Plane bg = planeOf(*background_);
  const std::uint32_t black = SDL_MapRGBA(target.format, 0, 0, 0, 255);
  // In bands of rows, on the workers too: it is most of the screen, some times over.
  constexpr int kRows = 64;
  bands_->run((area.h + kRows - 1) / kRows, [&](int band) {
    const SDL_Rect rows{area.x, area.y + band * kRows, area.w,
                        std::min(kRows, area.h - band * kRows)};
    fill(bg, SDL_Rect{0, band * kRows, area.w, rows.h}, black);
    for (std::size_t i = 0; i < n; ++i) {
      SDL_Rect r;
      if (meet(items_[i].dst, rows, r)) drawPart(items_[i], r, bg, SDL_Point{area.x, area.y});
    }
  });
  backgroundList_.assign(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n));
  backgroundAt_ = {area.x, area.y};
  backgroundItems_ = n;
}

void Painter::dropBackground() {
  background_.reset();
  backgroundList_.clear();
  backgroundItems_ = 0;
  steadySince_.clear();
}

// The picture onto the renderer's surface: the changed tiles (all, with `all`)
// from the background or black, then every copy above the background where it
// touches them, in order. Copies SDL must draw (turned at paint time) are
// drawn whole, clipped to the screen, with every tile they touch painted.
void Painter::paintBlit(SDL_Surface& target, bool all) {
  // A picture like the last one is to be painted: the workers that paint it
  // wake now, while the changes are found, so they are awake for it.
  if (painted_ >= kShareOut) bands_->wakeAhead();
  SDL_RenderFlush(renderer_);
  if (outW_ != lastOutW_ || outH_ != lastOutH_) dropBackground();
  tilesX_ = (outW_ + kTile - 1) / kTile;
  tilesY_ = (outH_ + kTile - 1) / kTile;
  tileWords_ = (tilesX_ + 63) / 64;
  dirty_.assign(static_cast<std::size_t>(tileWords_) * tilesY_, 0);
  if (all) {
    markDirty(viewport_);
  } else {
    changed_.clear();
    changedBounds(changed_);
    for (const SDL_Rect& r : changed_) markDirty(r);
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (const Item& it : items_)
      if (it.angle != 0 && anyDirty(it.bounds, false) && !anyDirty(it.bounds, true)) {
        markDirty(it.bounds);
        grew = true;
      }
  }
  findBackground(target);

  const blit::Plane out = planeOf(target);
  const std::uint32_t black = SDL_MapRGBA(target.format, 0, 0, 0, 255);
  if (all && (viewport_.w != outW_ || viewport_.h != outH_)) {
    // The bars beside or above the game's screen show the backdrop, not black.
    fill(out, SDL_Rect{0, 0, outW_, outH_}, black);
    if (!backdropArt_.empty())
      if (Baked* b = baked(ArtKey{backdropArt_, outW_, outH_, backdropRgba_, 0, false});
          b && b->picture.pixels && b->w == outW_ && b->h == outH_)
        b->picture.runs.draw(planeOf(*b->picture.pixels), {0, 0, outW_, outH_}, out, 0, 0);
  }
  // Band by band down the screen, so what a band's copies blend onto is still
  // in the cache from its background; in one band over all when SDL draws a
  // copy (it needs the copies under it done everywhere first).
  bool sdlDraws = false;
  for (std::size_t i = backgroundItems_; i < items_.size() && !sdlDraws; ++i)
    sdlDraws = items_[i].angle != 0 && anyDirty(items_[i].bounds, false);
  const int bandRows = sdlDraws ? outH_ : kBandRows;
  const int bands = (outH_ + bandRows - 1) / bandRows;
  if (bandItems_.size() < static_cast<std::size_t>(bands)) bandItems_.resize(bands);
  for (int b = 0; b < bands; ++b) {
    // Read on the workers last time: asked for now, to be written below.
    std::vector<std::uint32_t>& mine = bandItems_[static_cast<std::size_t>(b)];
    mine.clear();
    if (const std::size_t bytes =
            std::min<std::size_t>(mine.capacity() * sizeof(std::uint32_t), 512))
      prefetchLinesForWrite(mine.data(), bytes);
  }
  for (std::size_t i = backgroundItems_; i < items_.size(); ++i) {
    SDL_Rect box;
    const Item& it = items_[i];
    if (!meet(it.bounds, viewport_, box) || !anyDirty(box, false)) continue;
    for (int b = box.y / bandRows; b <= (box.y + box.h - 1) / bandRows; ++b)
      bandItems_[b].push_back(static_cast<std::uint32_t>(i));
  }
  // Each band writes only its own rows and reads only what is settled by now,
  // so bands may be painted at once (when SDL draws, it is one band).
  if (bandPainted_.size() < static_cast<std::size_t>(bands)) bandPainted_.resize(bands);
  const auto paintBand = [&](int band) {
    long long painted = 0;
    SDL_Rect rows{viewport_.x, band * bandRows, viewport_.w, bandRows};
    if (meet(rows, viewport_, rows)) {
      for (int ty = rows.y / kTile; ty <= (rows.y + rows.h - 1) / kTile; ++ty)
        for (int cx = 0; cx < tilesX_; cx += 64) {
          for (std::uint64_t rest = dirtyBits(ty, cx, std::min(64, tilesX_ - cx)); rest;) {
            const int a = std::countr_zero(rest);
            const int b = a + std::countr_one(rest >> a);
            rest = b >= 64 ? 0 : rest & (~0ULL << b);
            const SDL_Rect tiles{(cx + a) * kTile, ty * kTile, (b - a) * kTile, kTile};
            SDL_Rect r;
            if (!meet(tiles, rows, r)) continue;
            painted += static_cast<long long>(r.w) * r.h;
            const int bx = r.x - backgroundShift_.x - backgroundAt_.x,
                      by = r.y - backgroundShift_.y - backgroundAt_.y;
            if (backgroundItems_ > 0) {
              const blit::Plane bg = planeOf(*background_);
              for (int y = 0; y < r.h; ++y)
                blit::copyRow(bg.row(by + y) + bx, out.row(r.y + y) + r.x, r.w);
            } else {
              fill(out, r, black);
            }
          }
        }
      const std::vector<std::uint32_t>& mine = bandItems_[band];
      for (std::size_t k = 0; k < mine.size(); ++k) {
        // The copies were just written on the asking thread: asked for a few
        // ahead, they come from its cache while this one draws.
        if (k + kFetchAhead < mine.size()) {
          prefetchLines(&items_[mine[k + kFetchAhead]], sizeof(Item));
        }
        const Item& it = items_[mine[k]];
        if (it.angle == 0) {
          drawOnChanged(it, out, rows);
          continue;
        }
        SDL_Rect clip;
        if (!meet(it.bounds, viewport_, clip)) continue;
        SDL_Texture* texture = textureOf(*it.picture);
        if (!texture) continue;
        const SDL_Rect* src = it.src.w > 0 ? &it.src : nullptr;
        SDL_RenderSetClipRect(renderer_, &clip);
        SDL_RenderCopyEx(renderer_, texture, src, &it.dst, -it.angle, nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(renderer_);
      }
    }
    bandPainted_[static_cast<std::size_t>(band)] = painted;
  };
  // A few changed tiles are painted here: waking workers would cost more.
  long long dirtyTiles = 0;
  for (const std::uint64_t w : dirty_) dirtyTiles += std::popcount(w);
  if (sdlDraws || dirtyTiles * kTile * kTile < kShareOut) {
    for (int b = 0; b < bands; ++b) paintBand(b);
  } else {
    // The bands with the most copies first, so the last ones handed out are
    // short and the threads finish together.
    bandOrder_.resize(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b) bandOrder_[static_cast<std::size_t>(b)] = b;
    std::stable_sort(bandOrder_.begin(), bandOrder_.end(), [&](int x, int y) {
      return bandItems_[static_cast<std::size_t>(x)].size() >
             bandItems_[static_cast<std::size_t>(y)].size();
    });
    bands_->run(bands, [&](int k) { paintBand(bandOrder_[static_cast<std::size_t>(k)]); });
  }
  long long painted = 0;
  for (int b = 0; b < bands; ++b) painted += bandPainted_[static_cast<std::size_t>(b)];
  SDL_RenderSetClipRect(renderer_, nullptr);
  painted_ = all ? static_cast<long long>(outW_) * outH_ : painted;
}

void Painter::queue(std::uint64_t id, Picture& p, const SDL_Rect* src, const SDL_Rect& dst,
                    bool opaque, int angle, const SDL_Rect* solid) {
  Item it{id, &p, src ? *src : SDL_Rect{0, 0, 0, 0}, dst, dst, angle, opaque, SDL_Rect{0, 0, 0, 0}};
  if (solid && solid->w > 0 && !src && angle == 0)
    it.solid = {dst.x + solid->x, dst.y + solid->y, solid->w, solid->h};
  if (angle == 0 && p.pixels) {
    // Only what the picture covers: art has see-through margins.
    const blit::Part& c = p.runs.content();
    const SDL_Rect drawn{dst.x + c.x - (src ? src->x : 0), dst.y + c.y - (src ? src->y : 0), c.w,
                         c.h};
    if (!meet(drawn, dst, it.bounds)) it.bounds = {dst.x, dst.y, 0, 0};
  } else if (angle != 0) {
    // The turned copy's box, and a pixel for the smoothing at its edges.
    const double a = angle * 3.14159265358979323846 / 180.0;
    const double w = std::fabs(dst.w * std::cos(a)) + std::fabs(dst.h * std::sin(a));
    const double h = std::fabs(dst.w * std::sin(a)) + std::fabs(dst.h * std::cos(a));
    const int bw = static_cast<int>(std::ceil(w)) + 2, bh = static_cast<int>(std::ceil(h)) + 2;
    it.bounds = {dst.x + dst.w / 2 - bw / 2, dst.y + dst.h / 2 - bh / 2, bw, bh};
  }
  // The list's memory was read by the band workers when it last held a
  // picture: the writes a few copies ahead are asked for now, so they do not
  // hold this thread up each in turn.
  if (const std::size_t ahead = items_.size() + kWriteAhead; ahead < items_.capacity())
    prefetchLinesForWrite(items_.data() + ahead, sizeof(Item));
  items_.push_back(it);
  keys_.push_back(keyOf(it));
}

Painter::Picture Painter::upload(SurfacePtr s, bool opaque) {
  Picture p;
  p.opaque = opaque;
  if (!s) return p;
  if (!blit_) {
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

SDL_Texture* Painter::textureOf(Picture& p) {
  if (!p.texture && p.pixels) p.texture = texture(p.pixels.get(), p.opaque);
  return p.texture.get();
}

TexturePtr Painter::texture(SDL_Surface* s, bool opaque) {
  if (opaque && nativeFormat_ != s->format->format) {
    // Converted to the window's format in bands of rows, so a full-screen
    // picture needs no second full-size copy on its way in.
    TexturePtr t(
        SDL_CreateTexture(renderer_, nativeFormat_, SDL_TEXTUREACCESS_STATIC, s->w, s->h));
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

Vec2 Painter::toGame(float outX, float outY) const {
  return {(outX - static_cast<float>(viewport_.x)) / scale_,
          (outY - static_cast<float>(viewport_.y)) / scale_};
}

const std::string* Painter::svgSource(const std::string& art) {
  auto it = svg_.find(art);
  if (it == svg_.end()) {
    std::optional<std::string> text;
    if (!art.empty() && art.find('/') == std::string::npos && art.find('.') == std::string::npos) {
      std::ifstream in(artDir_ / (art + ".svg"), std::ios::binary);
      if (in) {
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
      }
    }
    it = svg_.emplace(art, std::move(text)).first;
  }
  return it->second ? &*it->second : nullptr;
}

namespace {
// An SVG's picture at exactly w x h pixels (ARGB8888), or null. Touches no
// state of the painter, so a worker thread may run it.
SurfacePtr rasterise(const std::string& svg, int w, int h) {
  const std::string sized = sizedSvg(svg, w, h);
  SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
  SurfacePtr raw(rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr);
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

// The picture kept from an earlier run, if the art cache has a sound one, and
// whether it is opaque. Where files can be mapped, the picture's pixels are
// the file's, in `mapped` (read-only: nothing writes into an untinted picture).
SurfacePtr Painter::fromCache(const std::string& svg, int w, int h, bool& opaque,
                              std::unique_ptr<ArtCache::Mapped>& mapped) const {
  if (!cache_.enabled()) return nullptr;
#ifndef __EMSCRIPTEN__
  mapped = cache_.map(svg, w, h);
  if (!mapped) return nullptr;
  opaque = mapped->opaque();
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(mapped->pixels()), w,
                                                  h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!s) mapped.reset();
  return s;
#else
  mapped.reset();  // nothing is mapped in a page: the pixels are read
  SurfacePtr s = newSurface(w, h);
  if (s && cache_.load(svg, w, h, static_cast<std::uint32_t*>(s->pixels), s->pitch, &opaque))
    return s;
  return nullptr;
#endif
}

void Painter::toCache(const std::string& svg, const SDL_Surface& picture) const {
  cache_.store(svg, picture.w, picture.h, static_cast<const std::uint32_t*>(picture.pixels),
               picture.pitch);
}

Painter::Base& Painter::base(const std::string& art, int w, int h) {
  const ArtKey key{art, w, h, 0, 0, false};
  auto it = bases_.find(key);
  if (it != bases_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  Base b;
  b.lastUsed = frame_;
  if (auto job = warming_.find(key); job != warming_.end()) {
    // Made ahead on the worker; most often long done. Kept in memory only
    // without the art cache; with it, the picture is read back from there.
    Ahead a = job->second.get();
    warming_.erase(job);
    if (a.made) ++artRasters_;
    b.surface = std::move(a.surface);
    b.kept = b.surface != nullptr;
  }
  const std::string* svg = b.surface ? nullptr : svgSource(art);
  bool cachedOpaque = false;
  if (svg) b.surface = fromCache(*svg, w, h, cachedOpaque, b.mapped);
  const bool cached = svg && b.surface;
  if (svg && !b.surface) {
    b.surface = rasterise(*svg, w, h);
    if (b.surface) {
      ++artRasters_;
      toCache(*svg, *b.surface);
    }
  }
  if (!b.surface) {
    // No such art: a plain rectangle of the colour.
    b.surface = newSurface(w, h);
    if (b.surface) SDL_FillRect(b.surface.get(), nullptr, 0xffffffffu);
  }
  b.opaque = cached ? cachedOpaque : b.surface && isOpaque(b.surface.get());
  return bases_.emplace(key, std::move(b)).first->second;
}

bool Painter::prewarm(const std::string& art, const Box& box) {
  if (!makeAhead_) return false;
  const int w = static_cast<int>(roundNear(box.w * scale_));
  const int h = static_cast<int>(roundNear(box.h * scale_));
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h < kPrewarmPixels) return false;
  const ArtKey key{art, w, h, 0, 0, false};
  if (auto it = bases_.find(key); it != bases_.end()) {
    if (!cache_.enabled()) it->second.kept = true;
    return false;
  }
  if (auto job = warming_.find(key); job != warming_.end())
    return job->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  const std::string* svg = svgSource(art);
  if (!svg) return false;
  // Made before, in this run or an earlier one: read back when it shows.
  if (cache_.has(*svg, w, h)) return false;
#ifdef __EMSCRIPTEN__
  // No threads in a page: one picture is made now, one a frame.
  base(art, w, h).kept = true;
  return true;
#endif
  // One picture at a time: the worker never holds more than one CPU.
  for (auto& [k, job] : warming_)
    if (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
  // With the art cache the picture goes there and not into memory: a closed
  // panel costs no memory, and opening it reads the picture back.
  warming_.emplace(key, std::async(std::launch::async, [text = *svg, w, h, cache = cache_] {
                     Ahead a;
                     a.surface = rasterise(text, w, h);
                     a.made = a.surface != nullptr;
                     if (a.surface && cache.enabled()) {
                       cache.store(text, w, h, static_cast<const std::uint32_t*>(a.surface->pixels),
                                   a.surface->pitch);
                       a.surface.reset();
                     }
                     return a;
                   }));
  return true;
}

// A large picture about to be baked in a new colour (a shade that pulses, a
// fade in steps): its other colours that this picture has not drawn go first,
// rather than staying for seconds beside the new one. Turned ones stay: a
// turning picture keeps its turns (up to kMaxTurnsPerArt) to draw them again.
void Painter::dropOldVariants(const ArtKey& key) {
  for (auto it = baked_.begin(); it != baked_.end();) {
    const ArtKey& k = it->first;
    if (k.art == key.art && k.w == key.w && k.h == key.h && k.angle == 0 &&
        it->second.lastUsed < frame_) {
      forgetRecent();
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
}

// The tinted picture straight into its texture (or, where the painter blits,
// its pixels), some rows at a time: no second full-size copy on its way.
Painter::Picture Painter::bakeFlat(const SDL_Surface* src, const ArtKey& key, bool opaque) {
  Picture p;
  p.opaque = opaque;
  const Uint32 format = opaque ? nativeFormat_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  TexturePtr t;
  SurfacePtr kept;
  if (blit_)
    kept.reset(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, format));
  else
    t.reset(SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, src->w, src->h));
  if (!t && !kept) return p;
  const int bytes = SDL_BYTESPERPIXEL(format);
  constexpr int kBand = 64;
  const int rows = std::min(kBand, src->h);
  std::vector<std::uint32_t> band(static_cast<std::size_t>(src->w) * rows);
  std::vector<unsigned char> converted(
      format == SDL_PIXELFORMAT_ARGB8888 ? 0 : static_cast<std::size_t>(src->w) * bytes * rows);
  Tint tint;
  for (int y = 0; y < src->h; y += kBand) {
    const int n = std::min(kBand, src->h - y);
    for (int i = 0; i < n; ++i)
      tint.row(row(src, y + i), band.data() + static_cast<std::size_t>(i) * src->w, src->w,
               rowMix(y + i, src->h, key.rgba, key.gradient, key.rgbaTop), key.flip);
    const SDL_Rect r{0, y, src->w, n};
    const void* pixels = band.data();
    int pitch = src->w * 4;
    if (!converted.empty()) {
      if (SDL_ConvertPixels(src->w, n, SDL_PIXELFORMAT_ARGB8888, band.data(), pitch, format,
                            converted.data(), src->w * bytes) != 0)
        return p;
      pixels = converted.data();
      pitch = src->w * bytes;
    }
    if (kept) {
      for (int i = 0; i < n; ++i)
        std::memcpy(row(kept.get(), y + i), static_cast<const unsigned char*>(pixels) + i * pitch,
                    static_cast<std::size_t>(src->w) * 4);
    } else if (SDL_UpdateTexture(t.get(), &r, pixels, pitch) != 0) {
      return p;
    }
  }
  if (kept) {
    p.runs = blit::Runs(blit::Plane{kept->pixels, kept->w, kept->h, kept->pitch}, opaque);
    p.pixels = std::move(kept);
  } else {
    SDL_SetTextureBlendMode(t.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    p.texture = std::move(t);
  }
  return p;
}

Painter::Baked* Painter::baked(const ArtKey& key) {
  auto it = baked_.find(key);
  if (it != baked_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  const ArtKey baseKey{key.art, key.w, key.h, 0, 0, false};
  Base& b = base(key.art, key.w, key.h);
  if (!b.surface) return nullptr;
  const SDL_Surface* src = b.surface.get();
  const long long pixels = static_cast<long long>(src->w) * src->h;
  // A tinted pixel is opaque only where the picture is and the tint is: the
  // opaque middle of a large picture is the untinted one's, or none.
  const bool tintOpaque = (key.rgba & 0xff) == 0xff && (!key.gradient || (key.rgbaTop & 0xff) == 0xff);
  const bool tintClear = (key.rgba & 0xff) != 0xff && (!key.gradient || (key.rgbaTop & 0xff) != 0xff);
  Baked out;
  out.opaque = b.opaque && tintOpaque && key.angle == 0;
  // Room first: the colours of this picture that are no longer drawn go
  // before the new one is made.
  if (pixels >= kDropBasePixels && key.angle == 0) dropOldVariants(key);
  const bool flat = key.angle == 0 && (out.opaque || pixels < kSolidSearchPixels || tintClear ||
                                       (tintOpaque && !key.flip));
  if (flat) {
    out.picture = bakeFlat(src, key, out.opaque);
    if (!out.picture) return nullptr;
    out.w = src->w;
    out.h = src->h;
    if (out.opaque)
      out.solid = {0, 0, src->w, src->h};
    else if (pixels >= kSolidSearchPixels && tintOpaque)
      out.solid = solidMiddle(src);
  } else {
    SurfacePtr s = tinted(src, key.rgba, key.flip, key.gradient, key.rgbaTop);
    if (s && key.angle != 0) s = turned(s.get(), key.angle);
    if (!s) return nullptr;
    out.w = s->w;
    out.h = s->h;
    // Only large pictures are worth the search: the panels over the menu.
    if (key.angle == 0 && static_cast<long long>(s->w) * s->h >= kSolidSearchPixels)
      out.solid = solidMiddle(s.get());
    out.picture = upload(std::move(s), out.opaque);
    if (!out.picture) return nullptr;
  }
  out.id = nextId_++;
  out.lastUsed = frame_;
  if (key.angle != 0) ++turnsOf_[key.art];
  // A large picture's untinted pixels are not kept once baked when the art
  // cache holds them: another tint reads them back in a few milliseconds.
  if (cache_.enabled() && pixels >= kDropBasePixels && !b.kept) bases_.erase(baseKey);
  return &baked_.emplace(key, std::move(out)).first->second;
}

void Painter::image(const std::string& art, const Box& box, const ImageStyle& style) {
  const int w = static_cast<int>(roundNear(box.w * scale_));
  const int h = static_cast<int>(roundNear(box.h * scale_));
  const std::uint32_t rgba = packColor(style.color);
  const bool gradient = style.gradientTop.has_value();
  const std::uint32_t rgbaTop = gradient ? packColor(*style.gradientTop) : 0;
  if (w <= 0 || h <= 0 || style.fill <= 0) return;
  if ((rgba & 0xff) == 0 && (!gradient || (rgbaTop & 0xff) == 0)) return;
  const float cx = static_cast<float>(viewport_.x) + (box.x + box.w / 2) * scale_;
  const float cy = static_cast<float>(viewport_.y) + (box.y + box.h / 2) * scale_;
  int angle = static_cast<int>(roundNear(style.angleDegrees)) % 360;
  if (angle < 0) angle += 360;
  // The software renderer turns pictures slowly, so turned ones are baked, up
  // to a number per art; a GPU turns them at no cost.
  const bool turnNow =
      angle != 0 && (!software_ || turnsOf_[art] >= kMaxTurnsPerArt) &&
      baked_.find(ArtKey{art, w, h, rgba, angle, style.flipX, rgbaTop, gradient}) == baked_.end();
  Baked* b = nullptr;
  Recent* recent = nullptr;
  if (angle == 0) {
    // Most copies are of a picture drawn many times at one size and colour
    // (a field of drops): found here without hashing its name.
    const std::uint32_t slot =
        (static_cast<std::uint32_t>(w) * 0x9e3779b1u ^ static_cast<std::uint32_t>(h) * 0x85ebca6bu ^
         rgba ^ (rgba >> 15) ^ rgbaTop ^ static_cast<std::uint32_t>(art.size()) ^
         (style.flipX ? 0x5bd1e995u : 0u)) >>
        (32 - kRecentBits);
    recent = &recent_[slot];
    const ArtKey& k = recent->key;
    if (recent->baked && k.w == w && k.h == h && k.rgba == rgba && k.flip == style.flipX &&
        k.gradient == gradient && k.rgbaTop == rgbaTop && k.angle == 0 && k.art == art) {
      b = recent->baked;
      b->lastUsed = frame_;
    }
  }
  if (!b) {
    b = baked(ArtKey{art, w, h, rgba, turnNow ? 0 : angle, style.flipX, rgbaTop, gradient});
    if (!b) return;
    if (recent) *recent = Recent{ArtKey{art, w, h, rgba, 0, style.flipX, rgbaTop, gradient}, b};
  }
  SDL_Rect dst{static_cast<int>(roundNear(cx - b->w / 2.0f)),
               static_cast<int>(roundNear(cy - b->h / 2.0f)), b->w, b->h};
  if (turnNow) {
    queue(b->id, b->picture, nullptr, dst, false, angle);
    return;
  }
  if (style.fill < 1 && angle == 0) {
    const int shown = static_cast<int>(roundNear(static_cast<float>(b->w) * style.fill));
    if (shown <= 0) return;
    const SDL_Rect src{0, 0, shown, b->h};
    dst.w = shown;
    queue(b->id, b->picture, &src, dst, b->opaque);
    return;
  }
  queue(b->id, b->picture, nullptr, dst, b->opaque, 0, &b->solid);
}

// One face of the font, set to each size as it is needed: a face of the
// Chinese font holds a megabyte of its tables, and opening another one reads
// them from the file again.
TTF_Font* Painter::font(int size) {
  if (!font_ && !fontFailed_) {
    font_ = TTF_OpenFont(fontFile_.c_str(), size);
    if (!font_) {
      fontFailed_ = true;
      std::fprintf(stderr, "vortiga: cannot open the font %s: %s\n", fontFile_.c_str(),
                   TTF_GetError());
      return nullptr;
    }
    fontSize_ = size;
  }
  if (!font_) return nullptr;
  if (size != fontSize_) {
    if (TTF_SetFontSize(font_, size) != 0) return nullptr;
    fontSize_ = size;
  }
  return font_;
}

// The text as a surface: light text gets a soft shadow so it reads over a light sky.
SurfacePtr Painter::renderText(TTF_Font* f, const std::string& text, Color color, TextAlign align,
                               int size) {
  const SDL_Color fg{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  // Wrapping at width 0 breaks lines only at newlines.
  auto render = [&](SDL_Color c) {
    return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, 0));
  };
  SurfacePtr s = render(fg);
  if (!s) return s;
  ++textRenders_;
  const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  if (luma <= 0.6f) return s;
  const int off = std::max(1, size / 18);
  SurfacePtr shadow = render(SDL_Color{10, 20, 45, static_cast<Uint8>(fg.a * 0.45f)});
  SurfacePtr both = newSurface(s->w + off, s->h + off);
  if (!shadow || !both) return s;
  SDL_Rect at{off, off, 0, 0};
  SDL_BlitSurface(shadow.get(), nullptr, both.get(), &at);
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(s.get(), nullptr, both.get(), nullptr);
  return both;
}

namespace {
// Text set glyph by glyph: digits and the signs that go with numbers, which
// have no kerning between them.
bool isNumber(const std::string& text) {
  return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || std::strchr(" .,:+-/%", c);
  });
}
}  // namespace

TextSet Painter::placed(const SDL_Rect& dst, int size) const {
  TextSet t;
  t.shown = true;
  t.drawn = {(static_cast<float>(dst.x) - static_cast<float>(viewport_.x)) / scale_,
             (static_cast<float>(dst.y) - static_cast<float>(viewport_.y)) / scale_,
             static_cast<float>(dst.w) / scale_, static_cast<float>(dst.h) / scale_};
  t.fontSize = static_cast<float>(size) / scale_;
  return t;
}

TextSet Painter::glyphRun(const std::string& text, int size, Color color, TextAlign align,
                          const Box& box) {
  const std::uint32_t rgba = packColor(color);
  std::vector<Label*> run;
  int width = 0, height = 0;
  for (char c : text) {
    Label& g = glyphs_[GlyphKey{c, size, rgba}];
    g.lastUsed = frame_;
    if (!g.picture) {
      TTF_Font* f = font(size);
      if (!f) return {};
      SurfacePtr s = renderText(f, std::string(1, c), color, TextAlign::Left, size);
      if (!s) return {};
      g.w = s->w;
      g.h = s->h;
      g.picture = upload(std::move(s), false);
      if (!g.picture) return {};
      g.id = nextId_++;
      // The advance excludes the shadow's extra pixels, so digits sit as in a whole line.
      const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
      g.size = luma > 0.6f ? g.w - std::max(1, size / 18) : g.w;
    }
    run.push_back(&g);
    width += g.size;
    height = std::max(height, g.h);
  }
  const float bx = static_cast<float>(viewport_.x) + box.x * scale_,
              by = static_cast<float>(viewport_.y) + box.y * scale_;
  const float bw = box.w * scale_, bh = box.h * scale_;
  float x = bx + (bw - static_cast<float>(width)) / 2;
  if (align == TextAlign::Left) x = bx;
  if (align == TextAlign::Right) x = bx + bw - static_cast<float>(width);
  int at = static_cast<int>(roundNear(x));
  const int y = static_cast<int>(roundNear(by + (bh - static_cast<float>(height)) / 2));
  const int from = at;
  for (Label* g : run) {
    queue(g->id, g->picture, nullptr, SDL_Rect{at, y, g->w, g->h}, false);
    at += g->size;
  }
  const int last = run.empty() ? 0 : run.back()->w - run.back()->size;
  return placed(SDL_Rect{from, y, at - from + last, height}, size);
}

TextSet Painter::text(std::uint64_t key, const std::string& text, float fontSize, Color color,
                      TextAlign align, const Box& box) {
  const int size = std::max(1, static_cast<int>(roundNear(fontSize * scale_)));
  const std::uint32_t rgba = packColor(color);
  if (text.empty() || (rgba & 0xff) == 0) return {};
  if (isNumber(text)) return glyphRun(text, size, color, align, box);
  Label& l = labels_[key];
  l.lastUsed = frame_;
  const bool stale =
      !l.picture || l.text != text || l.size != size || l.rgba != rgba || l.align != align;
  if (stale && textBudget_ > 0 && textSpent_ >= textBudget_) {
    // This frame has set enough text: the label keeps its old text (or waits)
    // for a frame or two, so a change of language never holds up a frame.
    if (!l.picture || l.size != size || l.align != align) return {};
  } else if (stale) {
    const Uint64 started = SDL_GetPerformanceCounter();
    struct Spent {
      Painter& p;
      Uint64 from;
      ~Spent() {
        p.textSpent_ += static_cast<double>(SDL_GetPerformanceCounter() - from) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
      }
    } spent{*this, started};
    l.picture = Picture{};
    l.text = text;
    l.size = size;
    l.rgba = rgba;
    l.align = align;
    l.setSize = size;
    TTF_Font* f = font(size);
    if (!f) return {};
    SurfacePtr s = renderText(f, text, color, align, size);
    if (!s) return {};
    // A text that would fill its box to the edges (a longer translation, say) is
    // set smaller, in one step, to leave a margin on both sides.
    const float room = box.w * scale_ * 0.82f;
    if (room >= 1 && static_cast<float>(s->w) > room) {
      const int fitted =
          std::max(1, static_cast<int>(static_cast<float>(size) * room / static_cast<float>(s->w)));
      if (TTF_Font* g = font(fitted))
        if (SurfacePtr t = renderText(g, text, color, align, fitted)) {
          s = std::move(t);
          l.setSize = fitted;
        }
    }
    l.w = s->w;
    l.h = s->h;
    l.picture = upload(std::move(s), false);
    if (!l.picture) return {};
    l.id = nextId_++;
  }
  if (!l.picture) return {};
  const float bx = static_cast<float>(viewport_.x) + box.x * scale_,
              by = static_cast<float>(viewport_.y) + box.y * scale_;
  const float bw = box.w * scale_, bh = box.h * scale_;
  float x = bx + (bw - static_cast<float>(l.w)) / 2;
  if (align == TextAlign::Left) x = bx;
  if (align == TextAlign::Right) x = bx + bw - static_cast<float>(l.w);
  const SDL_Rect dst{static_cast<int>(roundNear(x)),
                     static_cast<int>(roundNear(by + (bh - static_cast<float>(l.h)) / 2)), l.w,
                     l.h};
  queue(l.id, l.picture, nullptr, dst, false);
  return placed(dst, l.setSize);
}

}  // namespace vortiga
