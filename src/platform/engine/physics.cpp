#include "platform/engine/physics.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/engine/components.h"

namespace vortiga {

// Box2D gives the shapes and the exact overlap test (GJK); the pairs are found
// here. Every collider is a sensor placed by its object's transform, and the
// layer matrix is known, so each pair of touching layers is swept on its own:
// a field of a thousand drops on one layer never tests drop against drop,
// which is where a general broadphase spends its time.
namespace {
constexpr int kLayers = 16;
constexpr std::size_t kBruteForce = 16;  // below this many on one side, test every pair

// What a collider is: its shape, owner and layer. Read when a pair's boxes
// meet, and when bodies come and go.
struct Body {
  bool used = false;
  bool enabled = false;
  std::uint32_t generation = 0;
  ObjectId owner;
  int layer = 0;
  int layerSlot = -1;  // index in its layer's list while enabled
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = true;

  const b2Shape& shape() const {
    return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
  }
};

// Where a collider is: what every frame's move reads and writes, one cache
// line a body. The shape's bounds as turned (lo, hi, and the skin around them)
// are kept, so a move that does not turn works out the box from them alone.
// Adding the position to the least and greatest turned vertex gives the same
// floats as adding it to every vertex and taking the least and greatest,
// because rounding keeps order: the box is the one Box2D's ComputeAABB gives.
struct alignas(64) Pose {
  b2Transform xf;
  b2Vec2 lo, hi;
  float skin = 0;
  float angle = 0;
  // The rotation the angle was last read from (none yet: NaN equals nothing).
  Quat rotation{NAN, NAN, NAN, NAN};
  bool used = false;

  b2AABB box() const {
    b2AABB a;
    a.lowerBound.Set((xf.p.x + lo.x) - skin, (xf.p.y + lo.y) - skin);
    a.upperBound.Set((xf.p.x + hi.x) + skin, (xf.p.y + hi.y) + skin);
    return a;
  }
  void place(const Body& b, Vec3 p, float a) {
    angle = a;
    xf.Set(b2Vec2(p.x, p.y), a);
    if (b.isCircle) {
      lo = hi = b2Mul(xf.q, b.circle.m_p);
      skin = b.circle.m_radius;
      return;
    }
    lo = hi = b2Mul(xf.q, b.polygon.m_vertices[0]);
    for (int i = 1; i < b.polygon.m_count; ++i) {
      const b2Vec2 v = b2Mul(xf.q, b.polygon.m_vertices[i]);
      lo = b2Min(lo, v);
      hi = b2Max(hi, v);
    }
    skin = b.polygon.m_radius;
  }
};

std::uint64_t pairKey(int a, int b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

bool aabbOverlap(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
         a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
}
}  // namespace

struct Physics::Impl {
  std::vector<Body> bodies;
  std::vector<Pose> poses;    // by body
  std::vector<b2AABB> boxes;  // by body: what the sweeps read, packed
  std::vector<int> freeSlots;
  std::array<std::uint16_t, kLayers> masks;
  std::array<std::vector<int>, kLayers> layers;  // enabled bodies per layer
  // By body: its layer while enabled, kOff otherwise. A large layer is walked
  // through this, in body order, so its boxes are read one after the other.
  static constexpr std::uint8_t kOff = 0xFF;
  std::vector<std::uint8_t> layerOf;
  // Pairs overlapping after the last step, as (key, generations), sorted by key.
  struct Touch {
    std::uint64_t key;
    std::uint64_t generations;
    bool operator<(const Touch& o) const {
      return key < o.key || (key == o.key && generations < o.generations);
    }
    bool operator==(const Touch& o) const { return key == o.key && generations == o.generations; }
  };
  std::vector<Touch> touching, current;
  std::vector<int> sortedA, sortedB;

  Impl() { masks.fill(0xFFFF); }

  std::uint64_t generations(int a, int b) const {
    const Body& x = bodies[static_cast<std::size_t>(std::min(a, b))];
    const Body& y = bodies[static_cast<std::size_t>(std::max(a, b))];
    return (static_cast<std::uint64_t>(x.generation) << 32) | y.generation;
  }

  const b2AABB& box(int i) const { return boxes[static_cast<std::size_t>(i)]; }

  void test(int a, int b) {
    if (!aabbOverlap(box(a), box(b))) return;
    const Body& x = bodies[static_cast<std::size_t>(a)];
    const Body& y = bodies[static_cast<std::size_t>(b)];
    if (!b2TestOverlap(&x.shape(), 0, &y.shape(), 0, poses[static_cast<std::size_t>(a)].xf,
                       poses[static_cast<std::size_t>(b)].xf))
      return;
    current.push_back({pairKey(a, b), generations(a, b)});
  }

  void sortByMinX(std::vector<int>& out, const std::vector<int>& in) {
    out = in;
    std::sort(out.begin(), out.end(), [&](int l, int r) {
      return box(l).lowerBound.x < box(r).lowerBound.x;
    });
  }

  void sweepWithin(const std::vector<int>& list) {
    if (list.size() <= kBruteForce) {
      for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) test(list[i], list[j]);
      return;
    }
    sortByMinX(sortedA, list);
    for (std::size_t i = 0; i < sortedA.size(); ++i) {
      const float maxX = box(sortedA[i]).upperBound.x;
      for (std::size_t j = i + 1; j < sortedA.size(); ++j) {
        if (box(sortedA[j]).lowerBound.x > maxX) break;
        test(sortedA[i], sortedA[j]);
      }
    }
  }

  // Every body of layer `big` against each of `few`, the big layer in body
  // order; `bigFirst` says which side each test takes the big layer's body on.
  void testAgainstFew(int big, const std::vector<int>& few, bool bigFirst) {
    const std::uint8_t layer = static_cast<std::uint8_t>(big);
    const std::size_t n = layerOf.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (layerOf[i] != layer) continue;
      const int x = static_cast<int>(i);
      for (int y : few)
        if (bigFirst)
          test(x, y);
        else
          test(y, x);
    }
  }

  void sweepBetween(int la, int lb) {
    const std::vector<int>& a = layers[static_cast<std::size_t>(la)];
    const std::vector<int>& b = layers[static_cast<std::size_t>(lb)];
    if (a.empty() || b.empty()) return;
    if (std::min(a.size(), b.size()) <= kBruteForce) {
      // Which pairs overlap does not depend on the order they are tested in
      // (they are sorted after the sweep), only on the side each shape takes.
      if (a.size() > kBruteForce * 4)
        testAgainstFew(la, b, true);
      else if (b.size() > kBruteForce * 4)
        testAgainstFew(lb, a, false);
      else
        for (int x : a)
          for (int y : b) test(x, y);
      return;
    }
    sortByMinX(sortedA, a);
    sortByMinX(sortedB, b);
    // Each box meets the boxes of the other list whose minX lies within its span.
    auto sweep = [&](const std::vector<int>& p, const std::vector<int>& q, bool strict) {
      std::size_t start = 0;
      for (int x : p) {
        const b2AABB& bx = box(x);
        while (start < q.size() && box(q[start]).lowerBound.x < bx.lowerBound.x)
          ++start;
        for (std::size_t j = start; j < q.size(); ++j) {
          const float minX = box(q[j]).lowerBound.x;
          if (minX > bx.upperBound.x) break;
          // Equal minX belongs to one direction only, so no pair is tested twice.
          if (strict && minX == bx.lowerBound.x) continue;
          test(x, q[j]);
        }
      }
    };
    sweep(sortedA, sortedB, false);
    sweep(sortedB, sortedA, true);
  }

  void enable(int index, bool on) {
    Body& b = bodies[static_cast<std::size_t>(index)];
    if (b.enabled == on) return;
    b.enabled = on;
    // A body switched off is a new body when it comes back: its old overlaps are
    // forgotten, even with no step between, so touching again is a new contact.
    if (!on) ++b.generation;
    layerOf[static_cast<std::size_t>(index)] = on ? static_cast<std::uint8_t>(b.layer) : kOff;
    auto& list = layers[static_cast<std::size_t>(b.layer)];
    if (on) {
      b.layerSlot = static_cast<int>(list.size());
      list.push_back(index);
    } else {
      const int last = list.back();
      list[static_cast<std::size_t>(b.layerSlot)] = last;
      bodies[static_cast<std::size_t>(last)].layerSlot = b.layerSlot;
      list.pop_back();
      b.layerSlot = -1;
    }
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
  auto set = [&](int x, int y) {
    auto& m = impl_->masks[static_cast<std::size_t>(x)];
    m = collide ? static_cast<std::uint16_t>(m | (1u << y))
                : static_cast<std::uint16_t>(m & ~(1u << y));
  };
  set(a, b);
  set(b, a);
}

bool Physics::layersCollide(int a, int b) const {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
  return (impl_->masks[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

int Physics::createBody(ObjectId owner, const Collider& c, Vec3 position, float angle,
                        bool enabled) {
  int index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<int>(impl_->bodies.size());
    impl_->bodies.emplace_back();
    impl_->poses.emplace_back();
    impl_->boxes.emplace_back();
    impl_->layerOf.push_back(Impl::kOff);
  }
  Body& b = impl_->bodies[static_cast<std::size_t>(index)];
  ++b.generation;
  b.used = true;
  b.enabled = false;
  b.layerSlot = -1;
  b.owner = owner;
  b.layer = std::clamp(c.layer, 0, kLayers - 1);
  switch (c.shape) {
    case ShapeKind::Circle:
      b.isCircle = true;
      b.circle.m_radius = c.radius;
      b.circle.m_p.Set(c.offset.x, c.offset.y);
      break;
    case ShapeKind::Box:
      b.isCircle = false;
      b.polygon.SetAsBox(c.size.x / 2, c.size.y / 2, b2Vec2(c.offset.x, c.offset.y), 0);
      break;
    case ShapeKind::Polygon: {
      b.isCircle = false;
      std::array<b2Vec2, b2_maxPolygonVertices> pts;
      const std::size_t n = std::min<std::size_t>(c.points.size(), b2_maxPolygonVertices);
      for (std::size_t i = 0; i < n; ++i)
        pts[i].Set(c.points[i].x + c.offset.x, c.points[i].y + c.offset.y);
      if (n < 3)
        b.polygon.SetAsBox(0.5f, 0.5f, b2Vec2(c.offset.x, c.offset.y), 0);
      else
        b.polygon.Set(pts.data(), static_cast<int>(n));
      break;
    }
  }
  Pose& pose = impl_->poses[static_cast<std::size_t>(index)];
  pose.used = true;
  pose.rotation = Quat{NAN, NAN, NAN, NAN};
  pose.place(b, position, angle);
  impl_->boxes[static_cast<std::size_t>(index)] = pose.box();
  impl_->enable(index, enabled);
  return index;
}

void Physics::destroyBody(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->bodies.size()) return;
  Body& b = impl_->bodies[static_cast<std::size_t>(index)];
  if (!b.used) return;
  impl_->enable(index, false);
  b.used = false;
  impl_->poses[static_cast<std::size_t>(index)].used = false;
  impl_->freeSlots.push_back(index);
}

void Physics::setEnabled(int index, bool enabled) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->bodies.size()) return;
  if (impl_->bodies[static_cast<std::size_t>(index)].used) impl_->enable(index, enabled);
}

void Physics::setPose(int index, Vec3 position, Quat rotation) {
  Pose& p = impl_->poses[static_cast<std::size_t>(index)];
  if (!p.used) return;
  // Most colliders never turn: their angle is read from the rotation only
  // when it changes, and their turned bounds are kept while they only move.
  float angle = p.angle;
  if (!(p.rotation == rotation)) {
    angle = rotation.angleZ();
    p.rotation = rotation;
  }
  if (angle != p.angle) {
    p.place(impl_->bodies[static_cast<std::size_t>(index)], position, angle);
  } else if (p.xf.p.x != position.x || p.xf.p.y != position.y) {
    p.xf.p.Set(position.x, position.y);
  } else {
    return;
  }
  impl_->boxes[static_cast<std::size_t>(index)] = p.box();
}

void Physics::step(float dt, std::vector<std::pair<ObjectId, ObjectId>>& out) {
  // Bodies never move by themselves: a step only finds the overlaps of where
  // the transforms put them, whatever the frame's length (also at time scale 0).
  (void)dt;
  Impl& m = *impl_;
  m.current.clear();
  // Only pairs of layers that touch and both hold an enabled body, lower layer first.
  unsigned filled = 0;
  for (int a = 0; a < kLayers; ++a)
    if (!m.layers[static_cast<std::size_t>(a)].empty()) filled |= 1u << a;
  for (unsigned rest = filled; rest; rest &= rest - 1) {
    const int a = std::countr_zero(rest);
    unsigned partners = m.masks[static_cast<std::size_t>(a)] & filled & (~0u << a);
    for (; partners; partners &= partners - 1) {
      const int b = std::countr_zero(partners);
      if (a == b)
        m.sweepWithin(m.layers[static_cast<std::size_t>(a)]);
      else
        m.sweepBetween(a, b);
    }
  }
  std::sort(m.current.begin(), m.current.end());
  // New overlaps are those not touching after the last step, in pair order.
  std::size_t j = 0;
  for (const auto& t : m.current) {
    while (j < m.touching.size() && m.touching[j] < t) ++j;
    if (j < m.touching.size() && m.touching[j] == t) continue;
    const int lo = static_cast<int>(t.key >> 32), hi = static_cast<int>(t.key & 0xFFFFFFFFu);
    out.emplace_back(m.bodies[static_cast<std::size_t>(lo)].owner,
                     m.bodies[static_cast<std::size_t>(hi)].owner);
  }
  m.touching.swap(m.current);
}

bool Physics::queryPoint(Vec2 point, ObjectId& owner) const {
  const b2Vec2 p(point.x, point.y);
  for (const auto& list : impl_->layers)
    for (int i : list) {
      const Body& b = impl_->bodies[static_cast<std::size_t>(i)];
      const b2AABB& box = impl_->box(i);
      if (p.x < box.lowerBound.x || p.x > box.upperBound.x || p.y < box.lowerBound.y ||
          p.y > box.upperBound.y)
        continue;
      if (b.shape().TestPoint(impl_->poses[static_cast<std::size_t>(i)].xf, p)) {
        owner = b.owner;
        return true;
      }
    }
  return false;
}

std::size_t Physics::bodyCount() const {
  return static_cast<std::size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                                [](const Body& b) { return b.used; }));
}

}  // namespace vortiga
