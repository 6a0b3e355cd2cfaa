#include "platform/sdl/draw_list.h"

#include <cmath>

namespace vortiga {

SDL_Rect DrawList::turnedBounds(const SDL_Rect& dst, int angle) {
  const double a = angle * 3.14159265358979323846 / 180.0;
  const double w = std::fabs(dst.w * std::cos(a)) + std::fabs(dst.h * std::sin(a));
  const double h = std::fabs(dst.w * std::sin(a)) + std::fabs(dst.h * std::cos(a));
  const int bw = static_cast<int>(std::ceil(w)) + 2, bh = static_cast<int>(std::ceil(h)) + 2;
  return {dst.x + dst.w / 2 - bw / 2, dst.y + dst.h / 2 - bh / 2, bw, bh};
}

void DrawList::next() {
  std::swap(last_, items_);
  std::swap(lastKeys_, keys_);
  items_.clear();
  keys_.clear();
}

void DrawList::forget() {
  items_.clear();
  last_.clear();
  keys_.clear();
  lastKeys_.clear();
}

// Where this frame's list differs from the last: the copies that came, went or
// changed. The lists are matched in order, so whatever is left unmarked is the
// same copies in the same order, and paints the same pixels.
void DrawList::changedBounds(std::vector<SDL_Rect>& out) const {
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

std::vector<SDL_Rect> DrawList::changedAreas(const SDL_Rect& screen) const {
  std::vector<SDL_Rect> out;
  changedBounds(out);
  // Held to the screen, then merged where they touch, so no pixel is painted twice.
  std::vector<SDL_Rect> held;
  for (const SDL_Rect& r : out) {
    SDL_Rect c;
    if (SDL_IntersectRect(&r, &screen, &c)) held.push_back(c);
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

}  // namespace vortiga
