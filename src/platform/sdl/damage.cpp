/*
 * Keeps one bit per tile in rows of whole 64-bit words, so that marking and asking handle up to 64
 * tiles at a time. reset() sets the grid and the rectangle to which mark() and any() clip.
 */
#include "platform/sdl/damage.h"

#include <algorithm>
#include <bit>

#include "platform/sdl/picture.h"

namespace vortiga {

void TileDamage::reset(int outW, int outH, const SDL_Rect& screen) {
  screen_ = screen;
  // Rounded up, so a partial tile at the edge has its bit: 1281 pixels give 161 tiles in 3 words.
  tilesX_ = (outW + kTile - 1) / kTile;
  tilesY_ = (outH + kTile - 1) / kTile;
  words_ = (tilesX_ + 63) / 64;
  dirty_.assign(static_cast<std::size_t>(words_) * tilesY_, 0);
}

void TileDamage::mark(const SDL_Rect& r) {
  SDL_Rect c;
  if (!meet(r, screen_, c)) return;
  const int tx0 = c.x / kTile, tx1 = (c.x + c.w - 1) / kTile;
  for (int ty = c.y / kTile; ty <= (c.y + c.h - 1) / kTile; ++ty) {
    std::uint64_t* row = &dirty_[static_cast<std::size_t>(ty) * words_];
    for (int w = tx0 / 64; w <= tx1 / 64; ++w) {
      const int lo = std::max(tx0, w * 64) - w * 64, hi = std::min(tx1, w * 64 + 63) - w * 64;
      // A shift by 64 is undefined, so hi == 63 is taken apart. Tiles 3 to 5 give 0x3f, less the
      // low three bits 0x38.
      const std::uint64_t upTo = hi == 63 ? ~0ULL : (1ULL << (hi + 1)) - 1;
      row[w] |= upTo & ~((1ULL << lo) - 1);
    }
  }
}

bool TileDamage::any(const SDL_Rect& r, bool all) const {
  SDL_Rect c;
  if (!meet(r, screen_, c)) return all;
  const int tx0 = c.x / kTile, tx1 = (c.x + c.w - 1) / kTile;
  for (int ty = c.y / kTile; ty <= (c.y + c.h - 1) / kTile; ++ty)
    for (int cx = tx0; cx <= tx1; cx += 64) {
      const int n = std::min(64, tx1 - cx + 1);
      const std::uint64_t b = bits(ty, cx, n), full = n >= 64 ? ~0ULL : (1ULL << n) - 1;
      if (!all && b) return true;
      if (all && b != full) return false;
    }
  return all;
}

long long TileDamage::count() const {
  long long n = 0;
  for (const std::uint64_t w : dirty_) n += std::popcount(w);
  return n;
}

}  // namespace vortiga
