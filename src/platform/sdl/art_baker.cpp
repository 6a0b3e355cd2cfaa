#include "platform/sdl/art_baker.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

#include "platform/sdl/art_pixels.h"

namespace vortiga {

namespace {
constexpr int kMaxTurnsPerArt = 24;  // past this, an art turns at draw time
// Pictures of at least this many pixels are searched for an opaque middle.
constexpr long long kSolidSearchPixels = 200000;
// Untinted pictures of at least this many pixels are not kept once baked (see baked()).
constexpr long long kDropBasePixels = 200000;
// Where pictures may be made small at first: from this many pixels, at a
// quarter of their size across and down (a sixteenth of the rasteriser's work),
// then whole in bands of about this many pixels, one band a frame.
constexpr long long kSmallFirstPixels = 200000;
constexpr int kSmallFirstDivisor = 4;
constexpr long long kBandPixels = 48000;
// The side of a plain rectangle's picture where it may be drawn scaled up.
constexpr int kPlainSide = 4;
}  // namespace

std::size_t ArtBaker::ArtKeyHash::operator()(const ArtKey& k) const {
  std::size_t h = std::hash<std::string>{}(k.art);
  auto mix = [&](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<std::uint64_t>(k.w) << 32 | static_cast<std::uint32_t>(k.h));
  mix(k.rgba);
  mix(static_cast<std::uint64_t>(k.angle) << 1 | (k.flip ? 1 : 0));
  if (k.gradient) mix(k.rgbaTop);
  return h;
}

ArtBaker::ArtBaker(Pictures& pictures, std::filesystem::path artDir, ArtCache cache, bool software)
    : pictures_(pictures),
      artDir_(std::move(artDir)),
      cache_(std::move(cache)),
      software_(software),
      ahead_(std::make_unique<AheadMaker>(cache_)) {}

ArtBaker::~ArtBaker() {
  ahead_.reset();  // waits for a picture still being made
  forgetRecent();
  baked_.clear();
}

const std::string* ArtBaker::svgSource(const std::string& art) {
  auto it = svg_.find(art);
  if (it == svg_.end()) {
    std::optional<std::string> text;
    if (!art.empty() && art.find('/') == std::string::npos && art.find('.') == std::string::npos) {
      std::ifstream in(artDir_ / (art + ".svg"), std::ios::binary | std::ios::ate);
      if (in) {
        // One read of the whole file.
        std::string s(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
        in.seekg(0);
        if (in.read(s.data(), static_cast<std::streamsize>(s.size()))) text = std::move(s);
      }
    }
    it = svg_.emplace(art, std::move(text)).first;
  }
  return it->second ? &*it->second : nullptr;
}

// The picture kept from an earlier run, if the art cache has a sound one, and
// whether it is opaque. Where files can be mapped, the picture's pixels are
// the file's, in `mapped` (read-only: nothing writes into an untinted picture).
SurfacePtr ArtBaker::fromCache(const std::string& svg, int w, int h, bool& opaque,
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
  // A picture the cache does not hold (each one on a first visit) costs no
  // screenful of memory cleared for nothing.
  if (!cache_.has(svg, w, h)) return nullptr;
  SurfacePtr s = newSurface(w, h);
  if (s && cache_.load(svg, w, h, static_cast<std::uint32_t*>(s->pixels), s->pitch, &opaque))
    return s;
  return nullptr;
#endif
}

void ArtBaker::toCache(const std::string& svg, const SDL_Surface& picture) const {
  cache_.store(svg, picture.w, picture.h, static_cast<const std::uint32_t*>(picture.pixels),
               picture.pitch);
}

ArtBaker::Base& ArtBaker::base(const std::string& art, int w, int h, bool mayBeSmall) {
  const ArtKey key{art, w, h, 0, 0, false};
  auto it = bases_.find(key);
  if (it != bases_.end() && it->second.small && !mayBeSmall) {
    sharpenNow(key);  // a turned picture is made from the whole one
    it = bases_.find(key);
  }
  if (it != bases_.end() && !mayBeSmall && it->second.surface &&
      (it->second.surface->w != w || it->second.surface->h != h)) {
    bases_.erase(it);  // a plain rectangle of a few pixels: a turned one is made from a whole one
    it = bases_.end();
  }
  if (it != bases_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  Base b;
  b.lastUsed = frame_;
  {
    // Made ahead on the worker, most often long done (if it is still waiting
    // its turn, it is made here). Kept in memory only without the art cache;
    // with it, the picture is read back from there.
    AheadMaker::Made a = ahead_->take({art, w, h});
    if (a.made) ++rasters_;
    b.surface = std::move(a.surface);
    b.kept = b.surface != nullptr;
  }
  const std::string* svg = b.surface ? nullptr : svgSource(art);
  bool cachedOpaque = false;
  if (svg) b.surface = fromCache(*svg, w, h, cachedOpaque, b.mapped);
  const bool cached = svg && b.surface;
  if (svg && !b.surface && mayBeSmall && quick_ && !pictures_.blits() &&
      static_cast<long long>(w) * h >= kSmallFirstPixels) {
    const int sw = (w + kSmallFirstDivisor - 1) / kSmallFirstDivisor,
              sh = (h + kSmallFirstDivisor - 1) / kSmallFirstDivisor;
    b.surface = rasterise(*svg, sw, sh);
    if (b.surface) {
      ++rasters_;
      b.small = true;
      if (std::none_of(sharpening_.begin(), sharpening_.end(),
                       [&](const Sharpening& s) { return s.key == key; }))
        sharpening_.push_back({key, nullptr, 0});
    }
  }
  if (svg && !b.surface) {
    b.surface = rasterise(*svg, w, h);
    if (b.surface) {
      ++rasters_;
      toCache(*svg, *b.surface);
    }
  }
  if (!b.surface) {
    // No such art: a plain rectangle of the colour. Where SDL draws textures
    // and scales them, a few pixels of it drawn scaled up are the same
    // rectangle, not a screenful of white to upload (a dim over the field).
    const bool few = mayBeSmall && quick_ && !pictures_.blits();
    b.surface = newSurface(few ? std::min(w, kPlainSide) : w, few ? std::min(h, kPlainSide) : h);
    if (b.surface) SDL_FillRect(b.surface.get(), nullptr, 0xffffffffu);
  }
  b.opaque = cached ? cachedOpaque : b.surface && isOpaque(b.surface.get());
  return bases_.emplace(key, std::move(b)).first->second;
}

bool ArtBaker::prewarm(const std::string& art, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  const ArtKey key{art, w, h, 0, 0, false};
  if (auto it = bases_.find(key); it != bases_.end()) {
    if (!cache_.enabled()) it->second.kept = true;
    return false;
  }
#ifdef __EMSCRIPTEN__
  // No threads in a page: one picture is made a frame (small at first, where
  // pictures may be).
  if (aheadFrame_ == frame_) return true;
#endif
  const AheadMaker::Key ahead{art, w, h};
  if (ahead_->asked(ahead)) return ahead_->pending(ahead);
  const std::string* svg = svgSource(art);
  if (!svg) return false;
  // Made before, in this run or an earlier one: read back when it shows.
  if (cache_.has(*svg, w, h)) return false;
#ifdef __EMSCRIPTEN__
  aheadFrame_ = frame_;
  base(art, w, h, true).kept = true;
  return true;
#else
  // After those asked before, on the worker: with the art cache the picture
  // goes there and not into memory, so a closed panel costs no memory, and
  // opening it reads the picture back.
  ahead_->ask(ahead, *svg);
  return true;
#endif
}

// A large picture about to be baked in a new colour (a shade that pulses, a
// fade in steps): its other colours that this picture has not drawn go first,
// rather than staying for seconds beside the new one. Turned ones stay: a
// turning picture keeps its turns (up to kMaxTurnsPerArt) to draw them again.
void ArtBaker::dropOldVariants(const ArtKey& key) {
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
Picture ArtBaker::bakeFlat(const SDL_Surface* src, const ArtKey& key, bool opaque) {
  Picture p;
  p.opaque = opaque;
  const Uint32 format =
      opaque ? pictures_.nativeFormat() : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
  TexturePtr t;
  SurfacePtr kept;
  if (pictures_.blits())
    kept = newSurface(src->w, src->h, format);
  else
    t.reset(
        SDL_CreateTexture(pictures_.renderer(), format, SDL_TEXTUREACCESS_STATIC, src->w, src->h));
  if (!t && !kept) return p;
  const int bytes = SDL_BYTESPERPIXEL(format);
  constexpr int kBand = 64;
  const int rows = std::min(kBand, src->h);
  // Untinted and unturned in its own format (on a GPU, most pictures): the
  // picture's own rows go as they are.
  const bool asItIs =
      key.rgba == 0xffffffffu && !key.gradient && !key.flip && format == SDL_PIXELFORMAT_ARGB8888;
  std::vector<std::uint32_t> band(asItIs ? 0 : static_cast<std::size_t>(src->w) * rows);
  std::vector<unsigned char> converted(
      format == SDL_PIXELFORMAT_ARGB8888 ? 0 : static_cast<std::size_t>(src->w) * bytes * rows);
  Tint tint;
  for (int y = 0; y < src->h; y += kBand) {
    const int n = std::min(kBand, src->h - y);
    for (int i = 0; i < n && !asItIs; ++i)
      tint.row(pixelRow(src, y + i), band.data() + static_cast<std::size_t>(i) * src->w, src->w,
               rowMix(y + i, src->h, key.rgba, key.gradient, key.rgbaTop), key.flip);
    const SDL_Rect r{0, y, src->w, n};
    const void* pixels = asItIs ? pixelRow(src, y) : band.data();
    int pitch = asItIs ? src->pitch : src->w * 4;
    if (!converted.empty()) {
      if (SDL_ConvertPixels(src->w, n, SDL_PIXELFORMAT_ARGB8888, band.data(), pitch, format,
                            converted.data(), src->w * bytes) != 0)
        return p;
      pixels = converted.data();
      pitch = src->w * bytes;
    }
    if (kept) {
      for (int i = 0; i < n; ++i)
        std::memcpy(pixelRow(kept.get(), y + i),
                    static_cast<const unsigned char*>(pixels) + i * pitch,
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
  if (src->w != key.w || src->h != key.h) {
    // Made small at first: scaled up smoothly where it is drawn.
    if (p.texture) SDL_SetTextureScaleMode(p.texture.get(), SDL_ScaleModeLinear);
    p.smallX = static_cast<float>(src->w) / static_cast<float>(key.w);
    p.smallY = static_cast<float>(src->h) / static_cast<float>(key.h);
  }
  return p;
}

ArtBaker::Baked* ArtBaker::baked(const ArtKey& key, bool& standIn) {
  auto it = baked_.find(key);
  if (it != baked_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  const bool large = static_cast<long long>(key.w) * key.h >= kDropBasePixels && key.angle == 0;
  if (large && quick_) {
    if (largeBakeFrame_ == frame_) {
      // A large picture has been baked this frame: this one shows in its
      // last colour for a frame more, where it has one.
      for (auto& [k, b] : baked_)
        if (k.art == key.art && k.w == key.w && k.h == key.h && k.angle == 0 &&
            b.lastUsed >= frame_ - 1) {
          b.lastUsed = frame_;
          standIn = true;
          return &b;
        }
    }
    largeBakeFrame_ = frame_;
  }
  const ArtKey baseKey{key.art, key.w, key.h, 0, 0, false};
  Base& b = base(key.art, key.w, key.h, key.angle == 0);
  if (!b.surface) return nullptr;
  const SDL_Surface* src = b.surface.get();
  const long long pixels = static_cast<long long>(src->w) * src->h;
  // A tinted pixel is opaque only where the picture is and the tint is: the
  // opaque middle of a large picture is the untinted one's, or none.
  const bool tintOpaque =
      (key.rgba & 0xff) == 0xff && (!key.gradient || (key.rgbaTop & 0xff) == 0xff);
  const bool tintClear =
      (key.rgba & 0xff) != 0xff && (!key.gradient || (key.rgbaTop & 0xff) != 0xff);
  Baked out;
  out.opaque = b.opaque && tintOpaque && key.angle == 0;
  // Room first: the colours of this picture that are no longer drawn go
  // before the new one is made.
  if (pixels >= kDropBasePixels && key.angle == 0) dropOldVariants(key);
  const bool flat = key.angle == 0 && (out.opaque || pixels < kSolidSearchPixels || tintClear ||
                                       (tintOpaque && !key.flip));
  // The untinted picture of one made whole in bands is the texture they went into.
  const bool ready = b.ready && !b.small && key.rgba == 0xffffffffu && !key.flip && !key.gradient &&
                     key.angle == 0 &&
                     (!out.opaque || pictures_.nativeFormat() == SDL_PIXELFORMAT_ARGB8888);
  if (flat || b.small) {  // flat wherever ready: untinted, unturned, unmirrored
    if (ready) {
      out.picture.texture = std::move(b.ready);
      out.picture.opaque = out.opaque;
      SDL_SetTextureBlendMode(out.picture.texture.get(),
                              out.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
      out.picture = bakeFlat(src, key, out.opaque);
    }
    if (!out.picture) return nullptr;
    // A picture made small at first is drawn at its whole size.
    out.w = key.w;
    out.h = key.h;
    if (out.opaque)
      out.solid = {0, 0, key.w, key.h};
    else if (b.small)
      out.solid = {0, 0, 0, 0};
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
    out.picture = pictures_.upload(std::move(s), out.opaque);
    if (!out.picture) return nullptr;
  }
  out.id = pictures_.newId();
  out.lastUsed = frame_;
  if (key.angle != 0) ++turnsOf_[key.art];
  // A large picture's untinted pixels are not kept once baked when the art
  // cache holds them: another tint reads them back in a few milliseconds.
  if (cache_.enabled() && pixels >= kDropBasePixels && !b.kept) bases_.erase(baseKey);
  return &baked_.emplace(key, std::move(out)).first->second;
}

ArtBaker::Baked* ArtBaker::find(const std::string& art, int w, int h, std::uint32_t rgba, bool flip,
                                bool gradient, std::uint32_t rgbaTop, int angle, bool& turnNow) {
  // The software renderer turns pictures slowly, so turned ones are baked, up
  // to a number per art; a GPU turns them at no cost.
  turnNow = angle != 0 && (!software_ || turnsOf_[art] >= kMaxTurnsPerArt) &&
            baked_.find(ArtKey{art, w, h, rgba, angle, flip, rgbaTop, gradient}) == baked_.end();
  Recent* recent = nullptr;
  if (angle == 0) {
    // Most copies are of a picture drawn many times at one size and colour
    // (a field of drops): found here without hashing its name.
    const std::uint32_t slot =
        (static_cast<std::uint32_t>(w) * 0x9e3779b1u ^ static_cast<std::uint32_t>(h) * 0x85ebca6bu ^
         rgba ^ (rgba >> 15) ^ rgbaTop ^ static_cast<std::uint32_t>(art.size()) ^
         (flip ? 0x5bd1e995u : 0u)) >>
        (32 - kRecentBits);
    recent = &recent_[slot];
    const ArtKey& k = recent->key;
    if (recent->baked && k.w == w && k.h == h && k.rgba == rgba && k.flip == flip &&
        k.gradient == gradient && k.rgbaTop == rgbaTop && k.angle == 0 && k.art == art) {
      recent->baked->lastUsed = frame_;
      return recent->baked;
    }
  }
  bool standIn = false;
  Baked* b = baked(ArtKey{art, w, h, rgba, turnNow ? 0 : angle, flip, rgbaTop, gradient}, standIn);
  if (b && recent && !standIn)
    *recent = Recent{ArtKey{art, w, h, rgba, 0, flip, rgbaTop, gradient}, b};
  return b;
}

bool ArtBaker::sharpen() {
  while (!sharpening_.empty()) {
    Sharpening& job = sharpening_.front();
    const ArtKey key = job.key;
    const std::string* svg = svgSource(key.art);
    const int rows = static_cast<int>(
        std::clamp<long long>(kBandPixels / std::max(1, key.w), 1, key.h - job.row));
    if (!job.whole) {
      job.whole = newSurface(key.w, key.h);  // at the first band, not sooner
      // Each band goes to the picture's texture too: one at the end would be
      // a screenful of pixels to upload in one frame.
      if (!pictures_.blits())
        job.texture.reset(SDL_CreateTexture(pictures_.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, key.w, key.h));
    }
    SurfacePtr band = svg && job.whole ? rasteriseBand(*svg, key.w, key.h, job.row, rows) : nullptr;
    if (!band) {
      // No band to be had of this art: the whole picture at once.
      sharpenNow(key);
      return true;
    }
    for (int y = 0; y < rows; ++y)
      std::memcpy(pixelRow(job.whole.get(), job.row + y), pixelRow(band.get(), y),
                  static_cast<std::size_t>(key.w) * 4);
    if (const SDL_Rect r{0, job.row, key.w, rows};
        job.texture && SDL_UpdateTexture(job.texture.get(), &r, band->pixels, band->pitch) != 0)
      job.texture.reset();
    job.row += rows;
    if (job.row >= key.h) {
      SurfacePtr whole = std::move(job.whole);
      TexturePtr texture = std::move(job.texture);
      sharpening_.erase(sharpening_.begin());
      ++rasters_;
      toCache(*svg, *whole);
      madeWhole(key, std::move(whole), std::move(texture));
      return true;
    }
    break;
  }
  return false;
}

void ArtBaker::sharpenNow(const ArtKey& key) {
  auto job = std::find_if(sharpening_.begin(), sharpening_.end(),
                          [&](const Sharpening& s) { return s.key == key; });
  if (job == sharpening_.end()) return;
  sharpening_.erase(job);
  const std::string* svg = svgSource(key.art);
  SurfacePtr whole = svg ? rasterise(*svg, key.w, key.h) : nullptr;
  if (whole) {
    ++rasters_;
    toCache(*svg, *whole);
  }
  madeWhole(key, std::move(whole));
}

void ArtBaker::madeWhole(const ArtKey& key, SurfacePtr whole, TexturePtr texture) {
  // The small pictures baked from it go; the next find() bakes the whole one.
  for (auto it = baked_.begin(); it != baked_.end();) {
    const ArtKey& k = it->first;
    if (k.art == key.art && k.w == key.w && k.h == key.h && it->second.picture.smallX != 1) {
      forgetRecent();
      it = baked_.erase(it);
    } else {
      ++it;
    }
  }
  Base& b = bases_[key];
  if (!whole) {
    // Nothing to be had: a plain rectangle of the colour, as for missing art.
    whole = newSurface(key.w, key.h);
    if (whole) SDL_FillRect(whole.get(), nullptr, 0xffffffffu);
  }
  b.opaque = whole && isOpaque(whole.get());
  b.surface = std::move(whole);
  b.ready = b.surface ? std::move(texture) : nullptr;
  b.mapped.reset();
  b.small = false;
  b.lastUsed = frame_;
}

void ArtBaker::dropUnusedSince(long long old) {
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
}

void ArtBaker::sceneLoaded() {
  for (auto& [key, b] : bases_) b.kept = false;
}

void ArtBaker::forget() {
  for (auto& [key, b] : bases_) b.ready.reset();
  for (Sharpening& job : sharpening_) job.texture.reset();
  forgetRecent();
  baked_.clear();
  turnsOf_.clear();
}

}  // namespace vortiga
