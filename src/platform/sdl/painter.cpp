#include "platform/sdl/painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vortiga {

namespace {

constexpr long long kForgetAfterFrames = 300;  // about five seconds at 60 frames a second
constexpr int kMaxTurnsPerArt = 24;            // past this, an art turns at draw time

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); }

std::uint32_t packColor(Color c) {
  return (std::uint32_t{byte(c.r)} << 24) | (std::uint32_t{byte(c.g)} << 16) | (std::uint32_t{byte(c.b)} << 8) |
         std::uint32_t{byte(c.a)};
}

SurfacePtr newSurface(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (s) SDL_FillRect(s.get(), nullptr, 0);
  return s;
}

std::uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}
const std::uint32_t* row(const SDL_Surface* s, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
}

bool isOpaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const std::uint32_t* p = row(s, y);
    for (int x = 0; x < s->w; ++x)
      if ((p[x] >> 24) != 0xff) return false;
  }
  return true;
}

// The picture times a colour (straight alpha, ARGB8888), mirrored if asked.
SurfacePtr tinted(const SDL_Surface* src, std::uint32_t rgba, bool flip) {
  SurfacePtr out = newSurface(src->w, src->h);
  if (!out) return out;
  const std::uint32_t mr = rgba >> 24, mg = (rgba >> 16) & 0xff, mb = (rgba >> 8) & 0xff, ma = rgba & 0xff;
  for (int y = 0; y < src->h; ++y) {
    const std::uint32_t* in = row(src, y);
    std::uint32_t* o = row(out.get(), y);
    for (int x = 0; x < src->w; ++x) {
      const std::uint32_t p = in[flip ? src->w - 1 - x : x];
      const std::uint32_t a = ((p >> 24) * ma + 127) / 255, r = (((p >> 16) & 0xff) * mr + 127) / 255,
                          g = (((p >> 8) & 0xff) * mg + 127) / 255, b = ((p & 0xff) * mb + 127) / 255;
      o[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return out;
}

// The picture turned anticlockwise (on screen) by `degrees` about its centre,
// sampled bilinearly on premultiplied colour; the result holds the turned box.
SurfacePtr turned(const SDL_Surface* src, int degrees) {
  const double t = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(t), s = std::sin(t);
  const int w = src->w, h = src->h;
  const int nw = std::max(1, static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)));
  const int nh = std::max(1, static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)));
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
      const auto ch = [&](float v) { return static_cast<std::uint32_t>(std::clamp(v / acc[0], 0.0f, 255.0f)); };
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
  return h;
}

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path artDir, std::filesystem::path fontFile)
    : renderer_(renderer), artDir_(std::move(artDir)), fontFile_(std::move(fontFile)) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (TTF_Init() != 0) std::fprintf(stderr, "vortiga: no text: %s\n", TTF_GetError());
}

Painter::~Painter() {
  labels_.clear();
  baked_.clear();
  for (auto& [size, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
  TTF_Quit();
}

void Painter::begin() {
  ++frame_;
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0 || outW_ <= 0 || outH_ <= 0) {
    outW_ = kWidth;
    outH_ = kHeight;
  }
  scale_ = std::min(static_cast<float>(outW_) / kWidth, static_cast<float>(outH_) / kHeight);
  const int w = std::max(1, static_cast<int>(std::lround(kWidth * scale_)));
  const int h = std::max(1, static_cast<int>(std::lround(kHeight * scale_)));
  viewport_ = {(outW_ - w) / 2, (outH_ - h) / 2, w, h};
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, &viewport_);
  clearPending_ = true;
}

void Painter::end() {
  clearIfPending(nullptr, false);
  if (frame_ % 60 != 0) return;
  const long long old = frame_ - kForgetAfterFrames;
  for (auto it = baked_.begin(); it != baked_.end();) {
    if (it->second.lastUsed < old) {
      if (it->first.angle != 0) --turnsOf_[it->first.art];
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(bases_, [&](const auto& e) { return e.second.lastUsed < old; });
  std::erase_if(labels_, [&](const auto& e) { return e.second.lastUsed < old; });
}

void Painter::sceneLoaded() { labels_.clear(); }

Vec2 Painter::toGame(float outX, float outY) const {
  return {(outX - static_cast<float>(viewport_.x)) / scale_, (outY - static_cast<float>(viewport_.y)) / scale_};
}

void Painter::clearIfPending(const SDL_Rect* covering, bool opaque) {
  if (!clearPending_) return;
  clearPending_ = false;
  // An opaque picture over the whole output (the sky) paints every pixel anyway.
  if (covering && opaque && covering->x <= 0 && covering->y <= 0 && covering->x + covering->w >= outW_ &&
      covering->y + covering->h >= outH_ && viewport_.w == outW_ && viewport_.h == outH_)
    return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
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

Painter::Base& Painter::base(const std::string& art, int w, int h) {
  const ArtKey key{art, w, h, 0, 0, false};
  auto it = bases_.find(key);
  if (it != bases_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  Base b;
  b.lastUsed = frame_;
  if (const std::string* svg = svgSource(art)) {
    const std::string sized = sizedSvg(*svg, w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SurfacePtr raw(rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr);
    if (rw) SDL_RWclose(rw);
    if (raw) {
      ++artRasters_;
      SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
      // The rasteriser rounds sizes up; the picture must fill exactly w x h.
      if (argb && (argb->w != w || argb->h != h)) {
        SurfacePtr fit = newSurface(w, h);
        SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_NONE);
        SDL_Rect src{0, 0, std::min(w, argb->w), std::min(h, argb->h)};
        SDL_BlitSurface(argb.get(), &src, fit.get(), nullptr);
        argb = std::move(fit);
      }
      b.surface = std::move(argb);
    }
  }
  if (!b.surface) {
    // No such art: a plain rectangle of the colour.
    b.surface = newSurface(w, h);
    if (b.surface) SDL_FillRect(b.surface.get(), nullptr, 0xffffffffu);
  }
  b.opaque = b.surface && isOpaque(b.surface.get());
  return bases_.emplace(key, std::move(b)).first->second;
}

Painter::Baked* Painter::baked(const ArtKey& key) {
  auto it = baked_.find(key);
  if (it != baked_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  Base& b = base(key.art, key.w, key.h);
  if (!b.surface) return nullptr;
  SurfacePtr s = tinted(b.surface.get(), key.rgba, key.flip);
  if (s && key.angle != 0) s = turned(s.get(), key.angle);
  if (!s) return nullptr;
  Baked out;
  out.opaque = b.opaque && (key.rgba & 0xff) == 0xff && key.angle == 0;
  out.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
  if (!out.texture) return nullptr;
  SDL_SetTextureBlendMode(out.texture.get(), out.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  out.w = s->w;
  out.h = s->h;
  out.lastUsed = frame_;
  if (key.angle != 0) ++turnsOf_[key.art];
  return &baked_.emplace(key, std::move(out)).first->second;
}

void Painter::copy(SDL_Texture* t, const SDL_Rect* src, const SDL_Rect& dst, bool opaque) {
  clearIfPending(&dst, opaque);
  SDL_RenderCopy(renderer_, t, src, &dst);
}

void Painter::image(const std::string& art, const Box& box, const ImageStyle& style) {
  const int w = static_cast<int>(std::lround(box.w * scale_));
  const int h = static_cast<int>(std::lround(box.h * scale_));
  const std::uint32_t rgba = packColor(style.color);
  if (w <= 0 || h <= 0 || (rgba & 0xff) == 0 || style.fill <= 0) return;
  const float cx = static_cast<float>(viewport_.x) + (box.x + box.w / 2) * scale_;
  const float cy = static_cast<float>(viewport_.y) + (box.y + box.h / 2) * scale_;
  int angle = static_cast<int>(std::lround(style.angleDegrees)) % 360;
  if (angle < 0) angle += 360;
  // The software renderer turns pictures slowly, so turned ones are baked, up
  // to a number per art; a GPU turns them at no cost.
  const bool turnNow = angle != 0 && (!software_ || turnsOf_[art] >= kMaxTurnsPerArt) &&
                       baked_.find(ArtKey{art, w, h, rgba, angle, style.flipX}) == baked_.end();
  Baked* b = baked(ArtKey{art, w, h, rgba, turnNow ? 0 : angle, style.flipX});
  if (!b) return;
  SDL_Rect dst{static_cast<int>(std::lround(cx - b->w / 2.0f)), static_cast<int>(std::lround(cy - b->h / 2.0f)),
               b->w, b->h};
  if (turnNow) {
    clearIfPending(nullptr, false);
    SDL_RenderCopyEx(renderer_, b->texture.get(), nullptr, &dst, -angle, nullptr, SDL_FLIP_NONE);
    return;
  }
  if (style.fill < 1 && angle == 0) {
    const int shown = static_cast<int>(std::lround(static_cast<float>(b->w) * style.fill));
    if (shown <= 0) return;
    const SDL_Rect src{0, 0, shown, b->h};
    dst.w = shown;
    copy(b->texture.get(), &src, dst, b->opaque);
    return;
  }
  copy(b->texture.get(), nullptr, dst, b->opaque);
}

TTF_Font* Painter::font(int size) {
  auto it = fonts_.find(size);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), size);
  if (!f && !fontFailed_) {
    fontFailed_ = true;
    std::fprintf(stderr, "vortiga: cannot open the font %s: %s\n", fontFile_.c_str(), TTF_GetError());
  }
  fonts_.emplace(size, f);
  return f;
}

void Painter::text(std::uint64_t key, const std::string& text, float fontSize, Color color, TextAlign align,
                   const Box& box) {
  const int size = std::max(1, static_cast<int>(std::lround(fontSize * scale_)));
  const std::uint32_t rgba = packColor(color);
  if (text.empty() || (rgba & 0xff) == 0) return;
  Label& l = labels_[key];
  l.lastUsed = frame_;
  if (!l.texture || l.text != text || l.size != size || l.rgba != rgba || l.align != align) {
    l.texture.reset();
    l.text = text;
    l.size = size;
    l.rgba = rgba;
    l.align = align;
    TTF_Font* f = font(size);
    if (!f) return;
    const SDL_Color fg{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
    // Wrapping at width 0 breaks lines only at newlines.
    auto render = [&](SDL_Color c) { return SurfacePtr(TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, 0)); };
    SurfacePtr s = render(fg);
    if (!s) return;
    ++textRenders_;
    // Light text gets a soft shadow so it reads over a light sky.
    const float luma = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    if (luma > 0.6f) {
      const int off = std::max(1, size / 18);
      SurfacePtr shadow = render(SDL_Color{10, 20, 45, static_cast<Uint8>(fg.a * 0.45f)});
      SurfacePtr both = newSurface(s->w + off, s->h + off);
      if (shadow && both) {
        SDL_Rect at{off, off, 0, 0};
        SDL_BlitSurface(shadow.get(), nullptr, both.get(), &at);
        SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s.get(), nullptr, both.get(), nullptr);
        s = std::move(both);
      }
    }
    l.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (!l.texture) return;
    SDL_SetTextureBlendMode(l.texture.get(), SDL_BLENDMODE_BLEND);
    l.w = s->w;
    l.h = s->h;
  }
  if (!l.texture) return;
  const float bx = static_cast<float>(viewport_.x) + box.x * scale_, by = static_cast<float>(viewport_.y) + box.y * scale_;
  const float bw = box.w * scale_, bh = box.h * scale_;
  float x = bx + (bw - static_cast<float>(l.w)) / 2;
  if (align == TextAlign::Left) x = bx;
  if (align == TextAlign::Right) x = bx + bw - static_cast<float>(l.w);
  const SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(by + (bh - static_cast<float>(l.h)) / 2)),
                     l.w, l.h};
  copy(l.texture.get(), nullptr, dst, false);
}

}  // namespace vortiga
