#pragma once
// 2D overlap detection: Box2D's shapes and overlap tests, with pairs found per
// pair of touching layers. Every collider is a sensor that the scene moves to
// its object's transform before each step; new overlaps are buffered during
// the step and handed out after it.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace vortiga {

struct Collider;

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Whether colliders on layers a and b touch (all pairs do by default).
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  int createBody(ObjectId owner, const Collider& c, Vec3 position, float angle, bool enabled);
  void destroyBody(int body);
  void setEnabled(int body, bool enabled);
  // Moves the body if the pose differs from the last one given. A body that
  // only moves (the common case: colliders seldom turn) is placed here, from
  // the bounds of its shape as last turned.
  void setPose(int body, const Vec3& position, const Quat& rotation) {
    Place& p = places_[static_cast<std::size_t>(body)];
    if (!(p.rotation == rotation)) {
      turn(body, position, rotation);
      return;
    }
    if (p.x == position.x && p.y == position.y) return;
    p.x = position.x;
    p.y = position.y;
    boxes_[static_cast<std::size_t>(body)] = p.box();
    changed_ = true;
  }

  // Steps the world and appends each new overlap to `out`.
  void step(float dt, std::vector<std::pair<ObjectId, ObjectId>>& out);
  // The owner of a collider under the point, if any.
  bool queryPoint(Vec2 point, ObjectId& owner) const;
  std::size_t bodyCount() const;

 private:
  // A collider's box in the world, as Box2D's ComputeAABB gives it.
  struct Box {
    float minX, minY, maxX, maxY;
  };
  // Where a collider is: its position, the rotation its angle was last read
  // from (none yet: NaN equals nothing), and its shape's bounds as turned (lo,
  // hi, and the skin around them). Adding the position to the least and
  // greatest turned vertex gives the same floats as adding it to every vertex
  // and taking the least and greatest, because rounding keeps order.
  struct Place {
    float x = 0, y = 0;
    Quat rotation{NAN, NAN, NAN, NAN};
    float loX = 0, loY = 0, hiX = 0, hiY = 0, skin = 0;
    Box box() const {
      return {(x + loX) - skin, (y + loY) - skin, (x + hiX) + skin, (y + hiY) + skin};
    }
  };
  // A turn, or a body that is not there: the rest of setPose.
  void turn(int body, const Vec3& position, const Quat& rotation);
  // By body, what every frame's move reads and writes, packed apart from the
  // rest of a body: the sweeps read the boxes alone.
  std::vector<Place> places_;
  std::vector<Box> boxes_;
  // Something that decides the overlaps changed since the last step (a box,
  // a body come or gone, the layer matrix). A step after none finds what the
  // last one found, so it has nothing new to hand out and is skipped.
  bool changed_ = true;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortiga
