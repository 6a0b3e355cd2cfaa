#pragma once
// A picture as a list of copies, made during the frame and painted at its
// end, and what changed since the last picture's list: the parts of the
// screen that must be painted again.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/engine/prefetch.h"
#include "platform/sdl/picture.h"

namespace vortiga {

// One copy of the picture's list.
struct Item {
  std::uint64_t id;
  Picture* picture;
  SDL_Rect src;  // w == 0: the whole texture
  SDL_Rect dst;
  SDL_Rect bounds;  // the pixels it may touch (a turned copy reaches past dst)
  int angle;        // turned at paint time, anticlockwise degrees
  bool opaque;
  SDL_Rect solid;  // the pixels it covers with opaque colour (w == 0: none known)
  // The colour it is times at paint time (0xRRGGBBAA; see Painter::setTintWhenDrawn).
  std::uint32_t tint = kUntinted;
  static constexpr std::uint32_t kUntinted = 0xffffffffu;
  bool operator==(const Item& o) const {
    return id == o.id && angle == o.angle && tint == o.tint && SDL_RectEquals(&src, &o.src) &&
           SDL_RectEquals(&dst, &o.dst);
  }
};

// The copy's pixels within `r` (output pixels, inside its dst) onto `target`,
// whose top-left corner is the output pixel `origin`.
inline void drawPart(const Item& it, const SDL_Rect& r, const blit::Plane& target,
                     SDL_Point origin = {0, 0}) {
  const Picture& p = *it.picture;
  if (!p.pixels) return;
  const int sx = (it.src.w > 0 ? it.src.x : 0) + (r.x - it.dst.x),
            sy = (it.src.w > 0 ? it.src.y : 0) + (r.y - it.dst.y);
  p.runs.draw(planeOf(*p.pixels), {sx, sy, r.w, r.h}, target, r.x - origin.x, r.y - origin.y);
}

class DrawList {
 public:
  // Adds a copy of the picture `id`: its part `src` (all, if null) at `dst`,
  // turned at paint time by `angle`, times `tint` at paint time (where the
  // renderer lays colours on); `solid`, the picture's opaque part.
  void add(std::uint64_t id, Picture& p, const SDL_Rect* src, const SDL_Rect& dst, bool opaque,
           int angle = 0, const SDL_Rect* solid = nullptr, std::uint32_t tint = Item::kUntinted) {
    Item it{
        id,  &p, src ? *src : SDL_Rect{0, 0, 0, 0}, dst, dst, angle, opaque, SDL_Rect{0, 0, 0, 0},
        tint};
    if (solid && solid->w > 0 && !src && angle == 0)
      it.solid = {dst.x + solid->x, dst.y + solid->y, solid->w, solid->h};
    if (angle == 0 && p.pixels) {
      // Only what the picture covers: art has see-through margins.
      const blit::Part& c = p.runs.content();
      const SDL_Rect drawn{dst.x + c.x - (src ? src->x : 0), dst.y + c.y - (src ? src->y : 0), c.w,
                           c.h};
      if (!meet(drawn, dst, it.bounds)) it.bounds = {dst.x, dst.y, 0, 0};
    } else if (angle != 0) {
      it.bounds = turnedBounds(dst, angle);
    }
    // The list's memory was read by the band workers when it last held a
    // picture: the writes a few copies ahead are asked for now, so they do not
    // hold this thread up each in turn.
    if (const std::size_t ahead = items_.size() + kWriteAhead; ahead < items_.capacity())
      prefetchLinesForWrite(items_.data() + ahead, sizeof(Item));
    items_.push_back(it);
    keys_.push_back(keyOf(it));
  }

  // This frame's copies, and the last picture's.
  const std::vector<Item>& items() const { return items_; }
  const std::vector<Item>& last() const { return last_; }
  // The boxes of the copies that came, went or changed since the last picture.
  void changedBounds(std::vector<SDL_Rect>& out) const;
  // The same held to `screen` and merged where they touch.
  std::vector<SDL_Rect> changedAreas(const SDL_Rect& screen) const;
  // A new list (the last one stays).
  void clear() {
    items_.clear();
    keys_.clear();
  }
  // This frame's list becomes the last one.
  void next();
  // No last picture: everything changed.
  void forget();

 private:
  static constexpr std::size_t kWriteAhead = 8;  // copies asked for ahead of the one added
  // The turned copy's box, and a pixel for the smoothing at its edges.
  static SDL_Rect turnedBounds(const SDL_Rect& dst, int angle);
  // A hash of what operator== compares: copies alike have the same key.
  static std::uint64_t keyOf(const Item& it) {
    std::uint64_t h = it.id * 0x9e3779b97f4a7c15ULL;
    const auto mix = [&h](std::int64_t v) {
      h = (h ^ static_cast<std::uint64_t>(v)) * 0xff51afd7ed558ccdULL;
    };
    mix(static_cast<std::int64_t>(it.dst.x) << 32 ^ static_cast<std::uint32_t>(it.dst.y));
    mix(static_cast<std::int64_t>(it.dst.w) << 32 ^ static_cast<std::uint32_t>(it.dst.h));
    mix(static_cast<std::int64_t>(it.src.x) << 32 ^ static_cast<std::uint32_t>(it.src.y));
    mix(static_cast<std::int64_t>(it.src.w) << 32 ^ static_cast<std::uint32_t>(it.src.h));
    mix(it.angle);
    mix(it.tint);
    return h ^ h >> 29;
  }

  std::vector<Item> items_, last_;
  std::vector<std::uint64_t> keys_, lastKeys_;  // keyOf() each of items_ and last_
};

}  // namespace vortiga
