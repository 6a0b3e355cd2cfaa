#pragma once
// 2D overlap detection: Box2D's shapes and overlap tests, with pairs found per
// pair of touching layers. Every collider is a sensor that the scene moves to
// its object's transform before each step; new overlaps are buffered during
// the step and handed out after it.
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
  // Moves the body if the pose differs from the last one given.
  void setPose(int body, Vec3 position, Quat rotation);

  // Steps the world and appends each new overlap to `out`.
  void step(float dt, std::vector<std::pair<ObjectId, ObjectId>>& out);
  // The owner of a collider under the point, if any.
  bool queryPoint(Vec2 point, ObjectId& owner) const;
  std::size_t bodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortiga
