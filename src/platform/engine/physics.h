#pragma once
// 2D overlap detection: Box2D's shapes and overlap tests, with pairs found per
// pair of touching layers. Every collider is a sensor that the scene moves to
// its object's transform before each step; new overlaps are buffered during
// the step and handed out after it.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/engine/math.h"

namespace vortiga {

struct Collider;
struct ObjectId;
class Scene;
class Transform;

// Seen by object.h (every object holds its scene's physics, so a move places
// its body without a call), so it sees no object itself.
class Physics {
 public:
  explicit Physics(Scene& scene);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Whether colliders on layers a and b touch (all pairs do by default).
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  // The scene whose colliders these are.
  Scene& scene() const { return scene_; }

  int createBody(ObjectId owner, const Collider& c, Vec3 position, float angle, bool enabled);
  void destroyBody(int body);
  void setEnabled(int body, bool enabled);
  // The transform the body follows (null for none: its poses come by setPose
  // alone), and places the body where it is now. The scene gives each
  // collider its object's transform, and again when the object's parent
  // changes. A transform at the root places its body itself as it moves (see
  // Transform::moved); a child's is followed before each step.
  void follow(int body, const Transform* transform);
  // Moves every enabled body that follows a child's transform to where that
  // transform is now: what the scene does before each step.
  void followTransforms();
  // A move alone of a body whose rotation was given last (the rest of setPose).
  void moveTo(int body, const Vec3& position) {
    Place& p = places_[static_cast<std::size_t>(body)];
    place(body, p, position);
  }
  // Moves the body if the pose differs from the last one given. A body that
  // only moves (the common case: colliders seldom turn) is placed here, from
  // the bounds of its shape as last turned.
  void setPose(int body, const Vec3& position, const Quat& rotation) {
    Place& p = places_[static_cast<std::size_t>(body)];
    if (!sameRotation(rotations_[static_cast<std::size_t>(body)], rotation)) {
      turn(body, position, rotation);
      return;
    }
    place(body, p, position);
  }

  // Steps the world and appends each new overlap to `out`.
  void step(float dt, std::vector<std::pair<ObjectId, ObjectId>>& out);
  // The owner of a collider under the point, if any.
  bool queryPoint(Vec2 point, ObjectId& owner) const;
  std::size_t bodyCount() const;

 private:
  struct Place;
  void place(int body, Place& p, const Vec3& position) {
#if defined(__SSE__)
    // Each frame moves every body of a crowd: the position compared, kept and
    // added to the bounds two and four floats at once, the same sums as
    // box() makes ((x + lo) - skin is (x + lo) + -skin, exactly).
    const __m128 at = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&position.x));
    const __m128 was = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&p.x));
    if ((_mm_movemask_ps(_mm_cmpeq_ps(at, was)) & 3) == 3) return;
    _mm_storel_pi(reinterpret_cast<__m64*>(&p.x), at);
    const __m128 skin = _mm_xor_ps(_mm_set1_ps(p.skin), _mm_set_ps(0.0f, 0.0f, -0.0f, -0.0f));
    const __m128 box = _mm_add_ps(_mm_add_ps(_mm_movelh_ps(at, at), _mm_loadu_ps(&p.loX)), skin);
    _mm_storeu_ps(&boxes_[static_cast<std::size_t>(body)].minX, box);
#else
    if (p.x == position.x && p.y == position.y) return;
    p.x = position.x;
    p.y = position.y;
    boxes_[static_cast<std::size_t>(body)] = p.box();
#endif
    changed_ = true;
  }

  // A collider's box in the world, as Box2D's ComputeAABB gives it.
  struct Box {
    float minX, minY, maxX, maxY;
  };
  // Where a collider is: its position and its shape's bounds as turned (lo,
  // hi, and the skin around them). Adding the position to the least and
  // greatest turned vertex gives the same floats as adding it to every vertex
  // and taking the least and greatest, because rounding keeps order. What a
  // move reads and writes, and only that: two to a cache line, so a large
  // crowd's moves bring in as little as they can (the rotation lies apart).
  struct alignas(32) Place {
    float x = 0, y = 0;  // side by side, and loX to hiY: read two and four at once
    float loX = 0, loY = 0, hiX = 0, hiY = 0, skin = 0;
    Box box() const {
      return {(x + loX) - skin, (y + loY) - skin, (x + hiX) + skin, (y + hiY) + skin};
    }
  };
  // Whether the two rotations are equal, component by component as ==
  // compares them (NaN equals nothing, -0 equals 0): four compares at once
  // where the processor has them, since every body's pose is checked so each frame.
  static bool sameRotation(const Quat& a, const Quat& b) {
#if defined(__SSE__)
    return _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&a.x), _mm_loadu_ps(&b.x))) == 0xF;
#else
    return a == b;
#endif
  }
  // A turn, or a body that is not there: the rest of setPose.
  void turn(int body, const Vec3& position, const Quat& rotation);
  // By body, what every frame's move reads and writes, packed apart from the
  // rest of a body: the sweeps read the boxes alone.
  std::vector<Place> places_;
  std::vector<Box> boxes_;
  // By body, the rotation its angle was last read from (none yet: NaN equals nothing).
  std::vector<Quat> rotations_;
  std::vector<const Transform*> sources_;  // by body: the transform it follows, if any
  // The bodies that follow a child's transform, and by body its index there (-1: none).
  std::vector<int> children_;
  std::vector<int> childSlot_;
  void setChild(int body, bool child);
  // Something that decides the overlaps changed since the last step (a box,
  // a body come or gone, the layer matrix). A step after none finds what the
  // last one found, so it has nothing new to hand out and is skipped.
  bool changed_ = true;
  Scene& scene_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vortiga
