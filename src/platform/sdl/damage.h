#pragma once
// Which parts of the screen a picture must paint again: the output in small
// tiles, a bit each, a row of 64-bit words per row of tiles.
#include <SDL.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace vortiga {

// Calls f(a, b) for each run of set bits a..b-1 of `bits`, lowest first.
template <class F>
inline void forEachRun(std::uint64_t bits, F&& f) {
  for (std::uint64_t rest = bits; rest;) {
    const int a = std::countr_zero(rest);
    const int b = a + std::countr_one(rest >> a);
    rest = b >= 64 ? 0 : rest & (~0ULL << b);
    f(a, b);
  }
}

class TileDamage {
 public:
  static constexpr int kTile = 8;  // output pixels a side of a tile

  // Every tile of an output of outW x outH unchanged; only tiles within
  // `screen` are ever marked.
  void reset(int outW, int outH, const SDL_Rect& screen);
  // The tiles under `r` changed.
  void mark(const SDL_Rect& r);
  // The changed tiles among tx0..tx0+n-1 (n <= 64) of tile row ty, as bits.
  std::uint64_t bits(int ty, int tx0, int n) const {
    const std::uint64_t* row = &dirty_[static_cast<std::size_t>(ty) * words_];
    const int w = tx0 / 64, off = tx0 % 64;
    std::uint64_t v = row[w] >> off;
    if (off && w + 1 < words_) v |= row[w + 1] << (64 - off);
    return n >= 64 ? v : v & ((1ULL << n) - 1);
  }
  // Whether any of the tiles under `r` changed, or with `all`, every one.
  bool any(const SDL_Rect& r, bool all) const;
  // How many tiles changed.
  long long count() const;
  int tilesX() const { return tilesX_; }

 private:
  std::vector<std::uint64_t> dirty_;
  int tilesX_ = 0, tilesY_ = 0, words_ = 0;
  SDL_Rect screen_{0, 0, 0, 0};
};

}  // namespace vortiga
