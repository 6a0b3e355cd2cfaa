#pragma once
// The steady bottom of a picture's list (the sky and the hills behind the play
// field) composited once into a background, over the screen and a margin
// around it; changed tiles start from it instead of painting those copies
// again. While they move all together (the world trembles) it stands for
// them moved; anything else of them that changes drops it.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "platform/sdl/draw_list.h"
#include "platform/sdl/picture.h"

namespace vortiga {

class BandWorkers;

class Compositor {
 public:
  // How many copies at the bottom of this frame's list (the `frame`th) the
  // background stands for, composed again onto a surface like `target` when
  // more of them have stayed as they were. `screen`: the game's screen in
  // the output.
  std::size_t find(const DrawList& list, long long frame, const SDL_Rect& screen,
                   const SDL_Surface& target, BandWorkers& bands);
  // The background under the output pixels `r` onto `out`.
  void paintUnder(const SDL_Rect& r, const blit::Plane& out) const;
  std::size_t items() const { return items_; }
  void drop();

 private:
  bool holds(const std::vector<Item>& items, SDL_Point& shift) const;
  void compose(const std::vector<Item>& items, std::size_t n, const SDL_Rect& screen,
               const SDL_Surface& target, BandWorkers& bands);

  // The copies that went into it, where they were then, and the output pixel
  // of its top-left corner.
  SurfacePtr background_;
  std::vector<Item> list_;
  SDL_Point at_{0, 0};
  // This frame: how many copies at the bottom of the list it stands for (0:
  // none), and how far they have moved since, all as one.
  std::size_t items_ = 0;
  SDL_Point shift_{0, 0};
  // For each of the copies at the bottom of the list that stayed as they were,
  // the frame since when.
  std::vector<long long> steadySince_;
};

}  // namespace vortiga
