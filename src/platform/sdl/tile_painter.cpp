#include "platform/sdl/tile_painter.h"

#include <algorithm>
#include <vector>

#include "platform/engine/prefetch.h"
#include "platform/sdl/band_workers.h"

namespace vortiga {

namespace {
constexpr int kTile = TileDamage::kTile;
constexpr int kBandRows = 32;           // rows painted together (a multiple of kTile)
constexpr std::size_t kFetchAhead = 8;  // copies a band asks for ahead of the one it draws
// Bands are painted on a few threads besides this one (none in a page).
constexpr int kBandWorkers = 5;
// Pictures that paint at least this many pixels are painted on the band
// workers too; fewer, on this thread alone.
constexpr long long kShareOut = 40000;
}  // namespace

// A strip of every alpha over varied pixels, drawn by SDL and by the blitter,
// must come out the same to the byte (which also shows the surface is the
// renderer's). The strip is painted over with the first picture.
Uint32 TilePainter::check(SDL_Renderer* renderer, SDL_Surface* t) {
  constexpr int kW = 64, kH = 16;
  int ow = 0, oh = 0;
  if (!t || SDL_MUSTLOCK(t) || t->w < kW || t->h < kH ||
      (t->format->format != SDL_PIXELFORMAT_ARGB8888 &&
       t->format->format != SDL_PIXELFORMAT_RGB888) ||
      SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow != t->w || oh != t->h)
    return 0;
  SurfacePtr strip = newSurface(kW, kH);
  if (!strip) return 0;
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
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer, strip.get()));
  if (!tex) return 0;
  SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  const SDL_Rect dst{0, 0, kW, kH};
  if (SDL_RenderCopy(renderer, tex.get(), nullptr, &dst) != 0 || SDL_RenderFlush(renderer) != 0)
    return 0;
  for (int y = 0; y < kH; ++y) {
    std::uint32_t* w = want.data() + static_cast<std::ptrdiff_t>(y) * kW;
    blit::blendRow(from.row(y), w, kW);
    if (!std::equal(w, w + kW, to.row(y))) return 0;
  }
  return t->format->format;
}

TilePainter::TilePainter(Pictures& pictures, Uint32 format)
    : pictures_(pictures),
      renderer_(pictures.renderer()),
      format_(format),
      bands_(std::make_unique<BandWorkers>(kBandWorkers)) {}

TilePainter::~TilePainter() = default;

long long TilePainter::paint(SDL_Surface& target, bool all, const Frame& f) {
  // A picture like the last one is to be painted: the workers that paint it
  // wake now, while the changes are found, so they are awake for it.
  if (f.paintedLastTime >= kShareOut) bands_->wakeAhead();
  SDL_RenderFlush(renderer_);
  if (f.resized) background_.drop();
  markChanges(f, all);
  backgroundItems_ = background_.find(f.list, f.number, f.screen, target, *bands_);

  const blit::Plane out = planeOf(target);
  const std::uint32_t black = SDL_MapRGBA(target.format, 0, 0, 0, 255);
  if (all && (f.screen.w != f.outW || f.screen.h != f.outH)) paintBars(out, black, f);
  // Band by band down the screen, so what a band's copies blend onto is still
  // in the cache from its background; in one band over all when SDL draws a
  // copy (it needs the copies under it done everywhere first).
  const std::vector<Item>& items = f.list.items();
  bool sdlDraws = false;
  for (std::size_t i = backgroundItems_; i < items.size() && !sdlDraws; ++i)
    sdlDraws = items[i].angle != 0 && damage_.any(items[i].bounds, false);
  const int rows = sdlDraws ? f.outH : kBandRows;
  const int bands = sortIntoBands(f, rows);
  // Each band writes only its own rows and reads only what is settled by now,
  // so bands may be painted at once (when SDL draws, it is one band).
  if (bandPainted_.size() < static_cast<std::size_t>(bands)) bandPainted_.resize(bands);
  // A few changed tiles are painted here: waking workers would cost more.
  if (sdlDraws || damage_.count() * kTile * kTile < kShareOut) {
    for (int b = 0; b < bands; ++b) paintBand(b, rows, out, black, f);
  } else {
    // The bands with the most copies first, so the last ones handed out are
    // short and the threads finish together.
    bandOrder_.resize(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b) bandOrder_[static_cast<std::size_t>(b)] = b;
    std::stable_sort(bandOrder_.begin(), bandOrder_.end(), [&](int x, int y) {
      return bandItems_[static_cast<std::size_t>(x)].size() >
             bandItems_[static_cast<std::size_t>(y)].size();
    });
    bands_->run(bands, [&](int k) {
      paintBand(bandOrder_[static_cast<std::size_t>(k)], rows, out, black, f);
    });
  }
  long long painted = 0;
  for (int b = 0; b < bands; ++b) painted += bandPainted_[static_cast<std::size_t>(b)];
  SDL_RenderSetClipRect(renderer_, nullptr);
  return all ? static_cast<long long>(f.outW) * f.outH : painted;
}

void TilePainter::markChanges(const Frame& f, bool all) {
  damage_.reset(f.outW, f.outH, f.screen);
  if (all) {
    damage_.mark(f.screen);
  } else {
    changed_.clear();
    f.list.changedBounds(changed_);
    for (const SDL_Rect& r : changed_) damage_.mark(r);
  }
  // SDL draws a turned copy whole: every tile it touches is painted.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Item& it : f.list.items())
      if (it.angle != 0 && damage_.any(it.bounds, false) && !damage_.any(it.bounds, true)) {
        damage_.mark(it.bounds);
        grew = true;
      }
  }
}

void TilePainter::paintBars(const blit::Plane& out, std::uint32_t black, const Frame& f) const {
  fillRect(out, SDL_Rect{0, 0, f.outW, f.outH}, black);
  if (!f.bars) return;
  for (const BarPiece& p : *f.bars)
    for (int k = 0; k < p.times; ++k)
      p.picture->runs.draw(planeOf(*p.picture->pixels), p.part, out, 0, p.y + k * p.part.h);
}

int TilePainter::sortIntoBands(const Frame& f, int rows) {
  const int bands = (f.outH + rows - 1) / rows;
  if (bandItems_.size() < static_cast<std::size_t>(bands)) bandItems_.resize(bands);
  for (int b = 0; b < bands; ++b) {
    // Read on the workers last time: asked for now, to be written below.
    std::vector<std::uint32_t>& mine = bandItems_[static_cast<std::size_t>(b)];
    mine.clear();
    if (const std::size_t bytes =
            std::min<std::size_t>(mine.capacity() * sizeof(std::uint32_t), 512))
      prefetchLinesForWrite(mine.data(), bytes);
  }
  const std::vector<Item>& items = f.list.items();
  for (std::size_t i = backgroundItems_; i < items.size(); ++i) {
    SDL_Rect box;
    const Item& it = items[i];
    if (!meet(it.bounds, f.screen, box) || !damage_.any(box, false)) continue;
    for (int b = box.y / rows; b <= (box.y + box.h - 1) / rows; ++b)
      bandItems_[b].push_back(static_cast<std::uint32_t>(i));
  }
  return bands;
}

void TilePainter::paintBand(int band, int bandRows, const blit::Plane& out, std::uint32_t black,
                            const Frame& f) {
  long long painted = 0;
  SDL_Rect rows{f.screen.x, band * bandRows, f.screen.w, bandRows};
  if (meet(rows, f.screen, rows)) {
    const std::vector<Item>& items = f.list.items();
    const std::vector<std::uint32_t>& mine = bandItems_[band];
    // Where the band's lowest copy is opaque (the sky under a trembling
    // world), it is drawn over whatever lies under it: no black or background
    // goes there first.
    SDL_Rect cover{0, 0, 0, 0};
    if (!mine.empty())
      if (const Item& low = items[mine[0]]; low.angle == 0 && low.picture->pixels)
        meet(low.solid, low.bounds, cover);
    const int tilesX = damage_.tilesX();
    for (int ty = rows.y / kTile; ty <= (rows.y + rows.h - 1) / kTile; ++ty)
      for (int cx = 0; cx < tilesX; cx += 64)
        forEachRun(damage_.bits(ty, cx, std::min(64, tilesX - cx)), [&](int a, int b) {
          const SDL_Rect tiles{(cx + a) * kTile, ty * kTile, (b - a) * kTile, kTile};
          SDL_Rect r;
          if (!meet(tiles, rows, r)) return;
          painted += static_cast<long long>(r.w) * r.h;
          if (inside(r, cover)) return;
          if (backgroundItems_ > 0)
            background_.paintUnder(r, out);
          else
            fillRect(out, r, black);
        });
    for (std::size_t k = 0; k < mine.size(); ++k) {
      // The copies were just written on the asking thread: asked for a few
      // ahead, they come from its cache while this one draws.
      if (k + kFetchAhead < mine.size()) {
        prefetchLines(&items[mine[k + kFetchAhead]], sizeof(Item));
      }
      const Item& it = items[mine[k]];
      if (it.angle == 0)
        drawOnChanged(it, out, rows);
      else
        drawTurned(it, f.screen);
    }
  }
  bandPainted_[static_cast<std::size_t>(band)] = painted;
}

void TilePainter::drawTurned(const Item& it, const SDL_Rect& screen) {
  SDL_Rect clip;
  if (!meet(it.bounds, screen, clip)) return;
  SDL_Texture* texture = pictures_.textureOf(*it.picture);
  if (!texture) return;
  const SDL_Rect* src = it.src.w > 0 ? &it.src : nullptr;
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_RenderCopyEx(renderer_, texture, src, &it.dst, -it.angle, nullptr, SDL_FLIP_NONE);
  SDL_RenderFlush(renderer_);
}

void TilePainter::drawOnChanged(const Item& it, const blit::Plane& target,
                                const SDL_Rect& clip) const {
  SDL_Rect box;
  if (!meet(it.bounds, clip, box)) return;
  const int tx0 = box.x / kTile, tx1 = (box.x + box.w - 1) / kTile;
  const int ty0 = box.y / kTile, ty1 = (box.y + box.h - 1) / kTile;
  for (int cx = tx0; cx <= tx1; cx += 64) {
    const int n = std::min(64, tx1 - cx + 1);
    // Tile rows that changed alike are drawn together, a rectangle a run of tiles.
    for (int ty = ty0; ty <= ty1;) {
      const std::uint64_t bits = damage_.bits(ty, cx, n);
      int end = ty + 1;
      while (end <= ty1 && damage_.bits(end, cx, n) == bits) ++end;
      forEachRun(bits, [&](int a, int b) {
        const SDL_Rect r{(cx + a) * kTile, ty * kTile, (b - a) * kTile, (end - ty) * kTile};
        SDL_Rect part;
        if (meet(r, box, part)) drawPart(it, part, target);
      });
      ty = end;
    }
  }
}

}  // namespace vortiga
