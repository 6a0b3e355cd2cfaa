#pragma once
// The floor under the frame: a plain C++ loop over the hazards' own numbers,
// one array of them, doing only the work a frame cannot do without: each
// hazard's move (the drift left, the weave of the drops that weave, the
// lightning's slant) and an O(n) test of its box against the cloud's. No
// objects, no behaviours, no layers, no pool: what the game's frame costs
// above this is the price of its engine.
#include <cmath>
#include <cstddef>
#include <vector>

#include "bench_game.h"
#include "hazards/enemy.h"
#include "hazards/lighting.h"
#include "platform/engine/scene.h"
#include "scenes/layers.h"

namespace vortiga::bench {

class FloorPeer {
 public:
  // The game's hazards as they stand (outside the timed part): where each is,
  // how it moves and the half size of its box; and the cloud's box.
  void gather(Game& game) {
    *this = FloorPeer();
    for (GameObject* o : game.scene().objects()) {
      const Collider* c = o->collider();
      if (!c || !o->activeInHierarchy()) continue;
      const Vec3 p = o->transform().position();
      const Vec2 half = c->shape == ShapeKind::Circle ? Vec2{c->radius, c->radius}
                                                      : Vec2{c->size.x / 2, c->size.y / 2};
      if (c->layer == layers::Player) {
        cloud_ = {p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y};
        continue;
      }
      if (c->layer != layers::Hazard) continue;
      float vx = 0, vy = 0, y0 = p.y, weaves = 0;
      if (const Enemy* e = o->getBehaviour<Enemy>()) {
        vx = -e->speed;
        y0 = e->y;
        weaves = e->isMoveY ? 1.0f : 0.0f;
      } else if (const Lighting* l = o->getBehaviour<Lighting>()) {
        vx = -static_cast<float>(l->speed);
        vy = l->angle;
      }
      x_.push_back(p.x);
      y_.push_back(p.y);
      y0_.push_back(y0);
      vx_.push_back(vx);
      vy_.push_back(vy);
      halfW_.push_back(half.x);
      halfH_.push_back(half.y);
      weaves_.push_back(weaves);
    }
  }

  // The timed part: one frame of moves and tests; how many hazards touch the
  // cloud. An array for each number, and no jump to guess in the loop (a third
  // of the drops weave, at random), so the compiler makes it a vector loop.
  std::size_t step(float dt) {
    time_ += dt;
    const float weave = static_cast<float>(std::sin(2.0 * time_));
    const std::size_t n = x_.size();
    float* __restrict x = x_.data();
    float* __restrict y = y_.data();
    const float* __restrict y0 = y0_.data();
    const float* __restrict vx = vx_.data();
    const float* __restrict vy = vy_.data();
    const float* __restrict hw = halfW_.data();
    const float* __restrict hh = halfH_.data();
    const float* __restrict w = weaves_.data();
    const Box c = cloud_;
    unsigned touching = 0;
    for (std::size_t i = 0; i < n; ++i) {
      float px = x[i] + vx[i] * dt;
      px = px < -10 ? px + 20 : px;  // the left border takes it, the right edge gives it back
      const float py = w[i] * (y0[i] + weave) + (1 - w[i]) * (y[i] + vy[i] * dt);
      x[i] = px;
      y[i] = py;
      touching += (px - hw[i] <= c.maxX) & (c.minX <= px + hw[i]) & (py - hh[i] <= c.maxY) &
                  (c.minY <= py + hh[i]);
    }
    return touching;
  }

  std::size_t hazards() const { return x_.size(); }

 private:
  struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  std::vector<float> x_, y_, y0_, vx_, vy_, halfW_, halfH_;
  std::vector<float> weaves_;  // 1 for a drop that weaves, 0 for one that does not
  Box cloud_;
  double time_ = 0;
};

}  // namespace vortiga::bench
