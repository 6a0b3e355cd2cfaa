#include "platform/sdl/renderer_painter.h"

#include <algorithm>
#include <cmath>

namespace vortiga {

namespace {
// A copy times its tint, laid on by the renderer for this copy alone: a
// see-through tint blends even a picture that is opaque itself.
class Tinted {
 public:
  Tinted(SDL_Texture* t, std::uint32_t tint, bool opaque)
      : t_(tint != Item::kUntinted ? t : nullptr) {
    if (!t_) return;
    SDL_SetTextureColorMod(t_, static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                           static_cast<Uint8>(tint >> 8));
    SDL_SetTextureAlphaMod(t_, static_cast<Uint8>(tint));
    blended_ = opaque && (tint & 0xff) != 0xff;
    if (blended_) SDL_SetTextureBlendMode(t_, SDL_BLENDMODE_BLEND);
  }
  ~Tinted() {
    if (!t_) return;
    SDL_SetTextureColorMod(t_, 255, 255, 255);
    SDL_SetTextureAlphaMod(t_, 255);
    if (blended_) SDL_SetTextureBlendMode(t_, SDL_BLENDMODE_NONE);
  }
  Tinted(const Tinted&) = delete;
  Tinted& operator=(const Tinted&) = delete;

 private:
  SDL_Texture* t_;
  bool blended_ = false;
};
}  // namespace

long long RendererPainter::paintAreas(const std::vector<SDL_Rect>& areas, const Frame& f) {
  long long painted = 0;
  for (const SDL_Rect& r : areas) painted += paint(&r, f);
  return painted;
}

// The whole picture. Where a copy high in the list has a large opaque middle
// (an open panel), that middle is painted from that copy up and the screen
// around it in full, so the layers under the panel are not painted twice over.
long long RendererPainter::paintWhole(const Frame& f) {
  const Item* top = nullptr;
  for (const Item& it : f.list.items()) {
    SDL_Rect inside;
    if (it.solid.w > 0 && SDL_IntersectRect(&it.solid, &f.screen, &inside) &&
        static_cast<long long>(inside.w) * inside.h * 5 >=
            static_cast<long long>(f.screen.w) * f.screen.h)
      top = &it;
  }
  if (!top) return paint(nullptr, f);
  SDL_Rect mid;
  SDL_IntersectRect(&top->solid, &f.screen, &mid);
  if (f.screen.w != f.outW || f.screen.h != f.outH) clearBars(f);
  const int vx = f.screen.x, vy = f.screen.y, vr = vx + f.screen.w, vb = vy + f.screen.h;
  const SDL_Rect around[] = {
      {vx, vy, f.screen.w, mid.y - vy},                       // above
      {vx, mid.y + mid.h, f.screen.w, vb - (mid.y + mid.h)},  // below
      {vx, mid.y, mid.x - vx, mid.h},                         // left
      {mid.x + mid.w, mid.y, vr - (mid.x + mid.w), mid.h},    // right
  };
  long long painted = paint(&mid, f);
  for (const SDL_Rect& r : around)
    if (r.w > 0 && r.h > 0) painted += paint(&r, f);
  return painted;
}

// Clears the whole output; the bars beside or above the game's screen show the
// backdrop, not black.
void RendererPainter::clearBars(const Frame& f) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (!f.bars || (f.screen.w == f.outW && f.screen.h == f.outH)) return;
  for (const BarPiece& p : *f.bars) {
    SDL_Rect src{p.part.x, p.part.y, p.part.w, p.part.h};
    const SDL_Rect dst{0, p.y, p.part.w, p.part.h * p.times};
    if (p.picture->smallX != 1 || p.picture->smallY != 1) {
      // Made small at first: the same part in its own pixels.
      auto cut = [](int from, int n, float k, int& at, int& size) {
        at = static_cast<int>(std::floor(static_cast<float>(from) * k));
        size = std::max(1, static_cast<int>(std::ceil(static_cast<float>(from + n) * k)) - at);
      };
      cut(p.part.x, p.part.w, p.picture->smallX, src.x, src.w);
      cut(p.part.y, p.part.h, p.picture->smallY, src.y, src.h);
    }
    SDL_Texture* texture = pictures_.textureOf(*p.picture);
    const Tinted tinted(texture, p.tint, p.picture->opaque);
    SDL_RenderCopy(renderer_, texture, &src, &dst);
  }
}

// Paints the copies that touch `area` (all of them, and the bars, if null).
long long RendererPainter::paint(const SDL_Rect* area, const Frame& f) {
  const SDL_Rect clip = area ? *area : f.screen;
  const std::vector<Item>& items = f.list.items();
  // The top-most copy that covers the whole area with opaque colour (the sky,
  // the middle of a panel) paints every pixel of it anyway: nothing under it
  // is painted, and there is no clearing.
  std::size_t first = 0;
  bool covered = false;
  for (std::size_t i = items.size(); i-- > 0;) {
    const Item& it = items[i];
    if (it.solid.w <= 0) continue;
    SDL_Rect inside;
    if (SDL_IntersectRect(&it.solid, &clip, &inside) && SDL_RectEquals(&inside, &clip)) {
      first = i;
      covered = true;
      break;
    }
  }
  if (!area && !(covered && f.screen.w == f.outW && f.screen.h == f.outH)) clearBars(f);
  SDL_RenderSetClipRect(renderer_, &clip);
  if (area && !covered) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &clip);
  }
  for (std::size_t i = first; i < items.size(); ++i) {
    const Item& it = items[i];
    if (area && !overlaps(it.bounds, clip)) continue;
    const SDL_Rect* src = it.src.w > 0 ? &it.src : nullptr;
    SDL_Texture* texture = pictures_.textureOf(*it.picture);
    if (!texture) continue;
    // Within its opaque middle a see-through picture is copied as it stands,
    // which the software renderer does far faster than blending.
    const bool plain = covered && i == first && !it.opaque;
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const Tinted tinted(texture, it.tint, it.picture->opaque);
    if (it.angle != 0)
      SDL_RenderCopyEx(renderer_, texture, src, &it.dst, -it.angle, nullptr, SDL_FLIP_NONE);
    else
      SDL_RenderCopy(renderer_, texture, src, &it.dst);
    if (plain) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return area ? static_cast<long long>(clip.w) * clip.h : static_cast<long long>(f.outW) * f.outH;
}

}  // namespace vortiga
