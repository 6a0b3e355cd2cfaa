#include "platform/sdl/compositor.h"

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/band_workers.h"

namespace vortiga {

namespace {
// A copy at the bottom of the list goes into the background once it has stayed
// as it is for this many pictures, if it covers at least this share of the
// screen: small ones cost little to draw each time and come and go more often.
constexpr long long kSteadyFrames = 2;
constexpr long long kBackgroundShare = 16;
// The background reaches this far past the screen on each side, so it still
// covers the screen while the world trembles (a few pixels).
constexpr int kBackgroundMargin = 16;
}  // namespace

std::size_t Compositor::find(const DrawList& list, long long frame, const SDL_Rect& screen,
                             const SDL_Surface& target, BandWorkers& bands) {
  const std::vector<Item>& items = list.items();
  const std::vector<Item>& last = list.last();
  std::size_t same = 0;
  while (same < items.size() && same < last.size() && items[same] == last[same]) ++same;
  if (steadySince_.size() > same) steadySince_.resize(same);
  while (steadySince_.size() < same) steadySince_.push_back(frame);
  shift_ = {0, 0};
  items_ = holds(items, shift_) ? list_.size() : 0;
  const long long big = static_cast<long long>(screen.w) * screen.h / kBackgroundShare;
  std::size_t steady = 0;
  while (steady < steadySince_.size() && frame - steadySince_[steady] >= kSteadyFrames) {
    const Item& it = items[steady];
    SDL_Rect on;
    if (it.angle != 0 || !it.picture->pixels || !meet(it.dst, screen, on) ||
        static_cast<long long>(on.w) * on.h < big)
      break;
    ++steady;
  }
  if (steady > items_) compose(items, steady, screen, target, bands);
  return items_;
}

bool Compositor::holds(const std::vector<Item>& items, SDL_Point& shift) const {
  const std::size_t n = list_.size();
  if (n == 0 || items.size() < n) return false;
  const int dx = items[0].dst.x - list_[0].dst.x, dy = items[0].dst.y - list_[0].dst.y;
  if (std::abs(dx) > kBackgroundMargin || std::abs(dy) > kBackgroundMargin) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Item& a = items[i];
    const Item& b = list_[i];
    if (a.id != b.id || a.angle != b.angle || !SDL_RectEquals(&a.src, &b.src) ||
        a.dst.w != b.dst.w || a.dst.h != b.dst.h || a.dst.x - b.dst.x != dx ||
        a.dst.y - b.dst.y != dy)
      return false;
  }
  shift = {dx, dy};
  return true;
}

void Compositor::compose(const std::vector<Item>& items, std::size_t n, const SDL_Rect& screen,
                         const SDL_Surface& target, BandWorkers& bands) {
  const int m = kBackgroundMargin;
  const SDL_Rect area{screen.x - m, screen.y - m, screen.w + 2 * m, screen.h + 2 * m};
  if (!background_ || background_->w != area.w || background_->h != area.h ||
      background_->format->format != target.format->format)
    background_ = newSurface(area.w, area.h, target.format->format);
  list_.clear();
  items_ = 0;
  shift_ = {0, 0};
  if (!background_) return;
  const blit::Plane bg = planeOf(*background_);
  const std::uint32_t black = SDL_MapRGBA(target.format, 0, 0, 0, 255);
  // In bands of rows, on the workers too: it is most of the screen, some times over.
  constexpr int kRows = 64;
  bands.run((area.h + kRows - 1) / kRows, [&](int band) {
    const SDL_Rect rows{area.x, area.y + band * kRows, area.w,
                        std::min(kRows, area.h - band * kRows)};
    fillRect(bg, SDL_Rect{0, band * kRows, area.w, rows.h}, black);
    for (std::size_t i = 0; i < n; ++i) {
      SDL_Rect r;
      if (meet(items[i].dst, rows, r)) drawPart(items[i], r, bg, SDL_Point{area.x, area.y});
    }
  });
  list_.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n));
  at_ = {area.x, area.y};
  items_ = n;
}

void Compositor::paintUnder(const SDL_Rect& r, const blit::Plane& out) const {
  const blit::Plane bg = planeOf(*background_);
  const int bx = r.x - shift_.x - at_.x, by = r.y - shift_.y - at_.y;
  for (int y = 0; y < r.h; ++y) blit::copyRow(bg.row(by + y) + bx, out.row(r.y + y) + r.x, r.w);
}

void Compositor::drop() {
  background_.reset();
  list_.clear();
  items_ = 0;
  steadySince_.clear();
}

}  // namespace vortiga
