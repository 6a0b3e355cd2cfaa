#include "platform/engine/physics.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/engine/components.h"
#include "platform/engine/object.h"
#include "platform/engine/overlap.h"
#include "platform/engine/prefetch.h"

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
  bool isCircle = true;  // first, with the circle near: a circle's test reads one line or two
  // A circle, or a box made as one: unturned, its exact test has a quick
  // answer (detail::quickOverlap) from its core's offset and half extents.
  bool rounded = false;
  float offX = 0, offY = 0, halfW = 0, halfH = 0;
  std::uint32_t generation = 0;
  ObjectId owner;
  int layer = 0;
  int layerSlot = -1;  // index in its layer's list while enabled
  b2CircleShape circle;
  b2PolygonShape polygon;

  const b2Shape& shape() const {
    return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(polygon);
  }
};

// How a collider is turned: what a test of its shape needs beside its
// position, which its place holds.
struct Turn {
  b2Rot q;
  float angle = 0;
  bool used = false;
};

std::uint64_t pairKey(int a, int b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

template <class Box>
bool boxesOverlap(const Box& a, const Box& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// Four floats side by side, compared lane by lane at once.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = std::int32_t __attribute__((vector_size(16)));
// A box as its least corner and its greatest corner negated, and as its
// greatest corner and its least negated: low(a) <= high(b) in every lane says
// that a's least corner is not past b's greatest nor b's least past a's
// greatest, the four compares of boxesOverlap (negating is exact and turns <=
// round, so each lane decides as its compare does).
template <class Box>
Lanes lowLanes(const Box& b) {
  static_assert(sizeof(Box) == sizeof(Lanes));
  LaneMask bits;
  std::memcpy(&bits, &b, sizeof bits);
  // The sign bits of the greatest corner flipped: the same as negating it.
  constexpr std::int32_t kSign = std::numeric_limits<std::int32_t>::min();
  bits ^= LaneMask{0, 0, kSign, kSign};
  Lanes low;
  std::memcpy(&low, &bits, sizeof low);
  return low;
}
template <class Box>
Lanes highLanes(const Box& b) {
  return Lanes{b.maxX, b.maxY, -b.minX, -b.minY};
}
bool boxesMeet(const Lanes& low, const Lanes& high) {
#if defined(__SSE__)
  return _mm_movemask_ps(_mm_cmple_ps(low, high)) == 0xF;
#else
  const LaneMask m = low <= high;
  return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
}
}  // namespace

struct Physics::Impl {
  explicit Impl(Physics& world)
      : places(world.places_), boxes(world.boxes_), changed(world.changed_) {
    masks.fill(0xFFFF);
  }

  std::vector<Place>& places;  // the world's, by body
  std::vector<Box>& boxes;     // the world's, by body
  bool& changed;               // the world's
  std::vector<Body> bodies;
  std::vector<Turn> turns;  // by body
  std::vector<int> freeSlots;
  std::array<std::uint16_t, kLayers> masks;
  std::array<std::vector<int>, kLayers> layers;  // enabled bodies per layer
  // By body: its layer while enabled, kOff otherwise. A large layer is walked
  // through this, in body order, so its boxes are read one after the other.
  static constexpr std::uint8_t kOff = 0xFF;
  std::vector<std::uint8_t> layerOf;
  unsigned filled = 0;  // bit n: layer n holds an enabled body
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

  std::uint64_t generations(int a, int b) const {
    const Body& x = bodies[static_cast<std::size_t>(std::min(a, b))];
    const Body& y = bodies[static_cast<std::size_t>(std::max(a, b))];
    return (static_cast<std::uint64_t>(x.generation) << 32) | y.generation;
  }

  const Box& box(int i) const { return boxes[static_cast<std::size_t>(i)]; }

  b2Transform transformOf(int i) const {
    b2Transform xf;
    xf.p.Set(places[static_cast<std::size_t>(i)].x, places[static_cast<std::size_t>(i)].y);
    xf.q = turns[static_cast<std::size_t>(i)].q;
    return xf;
  }

  // Places the body at the position, turned by the angle: its bounds anew.
  void place(int i, Vec3 position, float angle) {
    const Body& b = bodies[static_cast<std::size_t>(i)];
    Turn& t = turns[static_cast<std::size_t>(i)];
    Place& p = places[static_cast<std::size_t>(i)];
    t.angle = angle;
    b2Transform xf;
    xf.Set(b2Vec2(position.x, position.y), angle);
    t.q = xf.q;
    p.x = xf.p.x;
    p.y = xf.p.y;
    b2Vec2 lo, hi;
    if (b.isCircle) {
      lo = hi = b2Mul(xf.q, b.circle.m_p);
      p.skin = b.circle.m_radius;
    } else {
      lo = hi = b2Mul(xf.q, b.polygon.m_vertices[0]);
      for (int k = 1; k < b.polygon.m_count; ++k) {
        const b2Vec2 v = b2Mul(xf.q, b.polygon.m_vertices[k]);
        lo = b2Min(lo, v);
        hi = b2Max(hi, v);
      }
      p.skin = b.polygon.m_radius;
    }
    p.loX = lo.x;
    p.loY = lo.y;
    p.hiX = hi.x;
    p.hiY = hi.y;
  }

  // The body as the quick test sees it, if it is a circle or a box and unturned.
  bool rounded(int i, detail::RoundedBox& out) const {
    const Body& b = bodies[static_cast<std::size_t>(i)];
    const b2Rot& q = turns[static_cast<std::size_t>(i)].q;
    if (!b.rounded || q.s != 0 || q.c != 1) return false;
    const Place& p = places[static_cast<std::size_t>(i)];
    out = {p.x + b.offX, p.y + b.offY, b.halfW, b.halfH, b.shape().m_radius};
    return true;
  }

  // The exact test of two bodies whose boxes meet: Box2D's, unless the quick
  // test can tell (the drops lying on the cloud, those reaching a border).
  void testShapes(int a, int b) {
    detail::RoundedBox ra, rb;
    const detail::Overlap quick =
        rounded(a, ra) && rounded(b, rb) ? detail::quickOverlap(ra, rb) : detail::Overlap::unsure;
    if (quick == detail::Overlap::no) return;
    if (quick == detail::Overlap::unsure) {
      const Body& x = bodies[static_cast<std::size_t>(a)];
      const Body& y = bodies[static_cast<std::size_t>(b)];
      if (!b2TestOverlap(&x.shape(), 0, &y.shape(), 0, transformOf(a), transformOf(b))) return;
    }
    current.push_back({pairKey(a, b), generations(a, b)});
  }

  void test(int a, int b) {
    if (boxesOverlap(box(a), box(b))) testShapes(a, b);
  }

  void sortByMinX(std::vector<int>& out, const std::vector<int>& in) {
    out = in;
    std::sort(out.begin(), out.end(), [&](int l, int r) {
      return box(l).minX < box(r).minX;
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
      const float maxX = box(sortedA[i]).maxX;
      for (std::size_t j = i + 1; j < sortedA.size(); ++j) {
        if (box(sortedA[j]).minX > maxX) break;
        test(sortedA[i], sortedA[j]);
      }
    }
  }

  // A body of a small layer that a large layer is tested against, with the
  // side the large layer's body takes in the test.
  struct Few {
    Lanes high;  // its box, as highLanes gives it
    int body;
    bool bigFirst;
  };
  std::vector<Few> few;
#if defined(__SSE2__)
  // Each of `few`'s box, every lane the same corner.
  struct FewLanes {
    __m128 minX, minY, maxX, maxY;
  };
  std::vector<FewLanes> fewLanes;
  std::vector<int> fewMeets;  // by one of `few`: the lanes of four bodies that meet it
#endif

  // How far ahead the shapes of the bodies whose boxes met are asked for.
  static constexpr std::size_t kAhead = 8;
  void prefetchBody(int i) {
    const auto at = static_cast<std::size_t>(i);
    prefetchLines(&bodies[at], sizeof(Body));
    prefetch(&turns[at]);
    prefetch(&places[at]);
  }

  // A body of the big layer whose box meets the box of one of `few`.
  struct Meet {
    int body;
    int few;
  };
  std::vector<Meet> meets;

#if defined(__SSE2__)
  // Four bodies at a time against each of `few` (as fewLanes holds them), a
  // lane each, up to the last whole four; returns where it stopped. In a
  // crowd almost no four meet anything; the meets of those that do are
  // noted from the lanes, body by body and each with its few in order, as
  // note() in testAgainstFew gives them. A lane's four compares are those of
  // boxesMeet. With K (their count) known here, the few's boxes stay in
  // registers; K 0 takes the count from fewLanes.
  template <std::size_t K>
  std::size_t walkFours(std::uint8_t layer) {
    const std::size_t k = K ? K : fewLanes.size();
    const FewLanes* fl = fewLanes.data();
    FewLanes held[K ? K : 1];
    if constexpr (K > 0)
      for (std::size_t j = 0; j < K; ++j) held[j] = fl[j];
    const std::uint8_t* on = layerOf.data();
    const Box* all = boxes.data();
    const std::size_t n = layerOf.size();
    const __m128i onLayer = _mm_set1_epi32(static_cast<int>(0x01010101u * layer));
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      std::int32_t four;
      std::memcpy(&four, on + i, sizeof four);
      // Each body's layer byte spread over its lane: the lanes of the layer are all ones.
      __m128i layers4 = _mm_cvtsi32_si128(four);
      layers4 = _mm_unpacklo_epi8(layers4, layers4);
      layers4 = _mm_unpacklo_epi16(layers4, layers4);
      const __m128 mine = _mm_castsi128_ps(_mm_cmpeq_epi32(layers4, onLayer));
      if (_mm_movemask_ps(mine) == 0) continue;
      __m128 minX = _mm_loadu_ps(&all[i].minX), minY = _mm_loadu_ps(&all[i + 1].minX);
      __m128 maxX = _mm_loadu_ps(&all[i + 2].minX), maxY = _mm_loadu_ps(&all[i + 3].minX);
      _MM_TRANSPOSE4_PS(minX, minY, maxX, maxY);
      auto meet = [&](std::size_t j) {
        const FewLanes& f = K ? held[j] : fl[j];
        return _mm_and_ps(_mm_and_ps(_mm_cmple_ps(minX, f.maxX), _mm_cmple_ps(minY, f.maxY)),
                          _mm_and_ps(_mm_cmple_ps(f.minX, maxX), _mm_cmple_ps(f.minY, maxY)));
      };
      __m128 any = meet(0);
      for (std::size_t j = 1; j < k; ++j) any = _mm_or_ps(any, meet(j));
      const int lanes = _mm_movemask_ps(_mm_and_ps(any, mine));
      if (lanes == 0) [[likely]]
        continue;
      fewMeets.resize(k);
      for (std::size_t j = 0; j < k; ++j) fewMeets[j] = _mm_movemask_ps(meet(j)) & lanes;
      for (int q = 0; q < 4; ++q) {
        if (!(lanes & (1 << q))) continue;
        for (std::size_t j = 0; j < k; ++j)
          if (fewMeets[j] & (1 << q))
            meets.push_back({static_cast<int>(i) + q, static_cast<int>(j)});
      }
    }
    return i;
  }
#endif

  // Every body of layer `big` against each of `few`, the big layer in body
  // order, in one pass for all its small partners. The boxes that meet are
  // noted first and their shapes tested after, in the same order: in a crowd
  // those bodies lie far apart, and are asked for a few tests ahead.
  void testAgainstFew(int big) {
    const std::uint8_t layer = static_cast<std::uint8_t>(big);
    const std::uint8_t* on = layerOf.data();
    const Box* all = boxes.data();
    const Few* f = few.data();
    const std::size_t n = layerOf.size(), k = few.size();
    meets.clear();
    // The bodies one at a time: those whose boxes meet one of `few`, in order.
    auto note = [&](std::size_t i) {
      if (on[i] != layer) return;
      const Lanes low = lowLanes(all[i]);
      // Mostly nothing meets: one branch for all of them.
      bool any = false;
      for (std::size_t j = 0; j < k; ++j) any |= boxesMeet(low, f[j].high);
      if (!any) return;
      for (std::size_t j = 0; j < k; ++j)
        if (boxesMeet(low, f[j].high)) meets.push_back({static_cast<int>(i), static_cast<int>(j)});
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    fewLanes.clear();
    for (std::size_t j = 0; j < k; ++j) {
      const Box& b = all[f[j].body];
      fewLanes.push_back(
          {_mm_set1_ps(b.minX), _mm_set1_ps(b.minY), _mm_set1_ps(b.maxX), _mm_set1_ps(b.maxY)});
    }
    switch (k) {  // the play field's crowd meets the cloud and two borders
      case 1:
        i = walkFours<1>(layer);
        break;
      case 2:
        i = walkFours<2>(layer);
        break;
      case 3:
        i = walkFours<3>(layer);
        break;
      case 4:
        i = walkFours<4>(layer);
        break;
      default:
        i = walkFours<0>(layer);
        break;
    }
#endif
    for (; i < n; ++i) note(i);
    const std::size_t m = meets.size();
    for (std::size_t c = 0; c < m; ++c) {
      if (c + kAhead < m) prefetchBody(meets[c + kAhead].body);
      const Meet& meet = meets[c];
      const Few& with = f[meet.few];
      if (with.bigFirst)
        testShapes(meet.body, with.body);
      else
        testShapes(with.body, meet.body);
    }
  }

  // A layer with more than this many bodies is walked in body order against
  // its small partners, all at once.
  static constexpr std::size_t kMany = kBruteForce * 4;
  std::size_t sizeOf(int layer) const { return layers[static_cast<std::size_t>(layer)].size(); }
  // Whether the pair of layers is left to the walk of the larger one.
  bool walked(int a, int b) const {
    const bool manyA = sizeOf(a) > kMany, manyB = sizeOf(b) > kMany;
    return manyA != manyB && std::min(sizeOf(a), sizeOf(b)) <= kBruteForce;
  }

  void sweepBetween(int la, int lb) {
    const std::vector<int>& a = layers[static_cast<std::size_t>(la)];
    const std::vector<int>& b = layers[static_cast<std::size_t>(lb)];
    if (a.empty() || b.empty()) return;
    if (std::min(a.size(), b.size()) <= kBruteForce) {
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
        const Box& bx = box(x);
        while (start < q.size() && box(q[start]).minX < bx.minX)
          ++start;
        for (std::size_t j = start; j < q.size(); ++j) {
          const float minX = box(q[j]).minX;
          if (minX > bx.maxX) break;
          // Equal minX belongs to one direction only, so no pair is tested twice.
          if (strict && minX == bx.minX) continue;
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
    changed = true;
    // A body switched off is a new body when it comes back: its old overlaps are
    // forgotten, even with no step between, so touching again is a new contact.
    if (!on) ++b.generation;
    layerOf[static_cast<std::size_t>(index)] = on ? static_cast<std::uint8_t>(b.layer) : kOff;
    auto& list = layers[static_cast<std::size_t>(b.layer)];
    if (on) {
      b.layerSlot = static_cast<int>(list.size());
      list.push_back(index);
      filled |= 1u << b.layer;
    } else {
      const int last = list.back();
      list[static_cast<std::size_t>(b.layerSlot)] = last;
      bodies[static_cast<std::size_t>(last)].layerSlot = b.layerSlot;
      list.pop_back();
      b.layerSlot = -1;
      if (list.empty()) filled &= ~(1u << b.layer);
    }
  }
};

Physics::Physics(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}
Physics::~Physics() = default;

void Physics::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
  changed_ = true;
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
    impl_->turns.emplace_back();
    places_.emplace_back();
    boxes_.emplace_back();
    rotations_.emplace_back();
    sources_.push_back(nullptr);
    childSlot_.push_back(-1);
    impl_->layerOf.push_back(Impl::kOff);
  }
  Body& b = impl_->bodies[static_cast<std::size_t>(index)];
  ++b.generation;
  b.used = true;
  b.enabled = false;
  b.layerSlot = -1;
  b.owner = owner;
  b.layer = std::clamp(c.layer, 0, kLayers - 1);
  b.rounded = false;
  b.offX = c.offset.x;
  b.offY = c.offset.y;
  b.halfW = b.halfH = 0;
  switch (c.shape) {
    case ShapeKind::Circle:
      b.isCircle = true;
      b.rounded = true;
      b.circle.m_radius = c.radius;
      b.circle.m_p.Set(c.offset.x, c.offset.y);
      break;
    case ShapeKind::Box:
      b.isCircle = false;
      b.rounded = c.size.x > 0 && c.size.y > 0;  // not a flat or inside-out box
      b.halfW = c.size.x / 2;
      b.halfH = c.size.y / 2;
      b.polygon.SetAsBox(b.halfW, b.halfH, b2Vec2(c.offset.x, c.offset.y), 0);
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
  impl_->turns[static_cast<std::size_t>(index)].used = true;
  Place& place = places_[static_cast<std::size_t>(index)];
  rotations_[static_cast<std::size_t>(index)] = Quat{NAN, NAN, NAN, NAN};
  impl_->place(index, position, angle);
  boxes_[static_cast<std::size_t>(index)] = place.box();
  changed_ = true;
  impl_->enable(index, enabled);
  return index;
}

void Physics::destroyBody(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->bodies.size()) return;
  Body& b = impl_->bodies[static_cast<std::size_t>(index)];
  if (!b.used) return;
  impl_->enable(index, false);
  b.used = false;
  impl_->turns[static_cast<std::size_t>(index)].used = false;
  // NaN equals nothing: a pose given to a body that is gone reaches turn(), which refuses it.
  rotations_[static_cast<std::size_t>(index)] = Quat{NAN, NAN, NAN, NAN};
  sources_[static_cast<std::size_t>(index)] = nullptr;
  setChild(index, false);
  impl_->freeSlots.push_back(index);
}

void Physics::follow(int index, const Transform* transform) {
  if (index < 0 || static_cast<std::size_t>(index) >= sources_.size()) return;
  if (!impl_->bodies[static_cast<std::size_t>(index)].used) return;
  sources_[static_cast<std::size_t>(index)] = transform;
  setChild(index, transform && transform->parent_);
  if (transform) setPose(index, transform->position(), transform->rotation());
}

void Physics::setChild(int body, bool child) {
  int& slot = childSlot_[static_cast<std::size_t>(body)];
  if (child == (slot >= 0)) return;
  if (child) {
    slot = static_cast<int>(children_.size());
    children_.push_back(body);
    return;
  }
  const int last = children_.back();
  children_[static_cast<std::size_t>(slot)] = last;
  childSlot_[static_cast<std::size_t>(last)] = slot;
  children_.pop_back();
  slot = -1;
}

void Physics::followTransforms() {
  // A body's place does not depend on the order the bodies are placed in.
  const std::uint8_t* on = impl_->layerOf.data();
  for (const int body : children_) {
    if (on[static_cast<std::size_t>(body)] == Impl::kOff) continue;
    const Transform* t = sources_[static_cast<std::size_t>(body)];
    setPose(body, t->position(), t->rotation());
  }
}

void Physics::setEnabled(int index, bool enabled) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->bodies.size()) return;
  if (impl_->bodies[static_cast<std::size_t>(index)].used) impl_->enable(index, enabled);
}

void Physics::turn(int index, const Vec3& position, const Quat& rotation) {
  const Turn& t = impl_->turns[static_cast<std::size_t>(index)];
  if (!t.used) return;
  Place& p = places_[static_cast<std::size_t>(index)];
  // The angle is read from the rotation only when the rotation changes; the
  // bounds are turned anew only when the angle does.
  const float angle = rotation.angleZ();
  rotations_[static_cast<std::size_t>(index)] = rotation;
  if (angle != t.angle) {
    impl_->place(index, position, angle);
  } else if (p.x != position.x || p.y != position.y) {
    p.x = position.x;
    p.y = position.y;
  } else {
    return;
  }
  boxes_[static_cast<std::size_t>(index)] = p.box();
  changed_ = true;
}

void Physics::step(float dt, std::vector<std::pair<ObjectId, ObjectId>>& out) {
  // Bodies never move by themselves: a step only finds the overlaps of where
  // the transforms put them, whatever the frame's length (also at time scale 0).
  (void)dt;
  if (!changed_) return;  // the same overlaps as last time: none of them new
  changed_ = false;
  Impl& m = *impl_;
  m.current.clear();
  // Only pairs of layers that touch and both hold an enabled body, lower layer first.
  // Which pairs overlap does not depend on the order they are tested in (they
  // are sorted below), only on the side each shape takes: the lower layer's.
  const unsigned filled = m.filled;
  unsigned many = 0;
  for (unsigned rest = filled; rest; rest &= rest - 1) {
    const int a = std::countr_zero(rest);
    if (m.sizeOf(a) > Impl::kMany) many |= 1u << a;
    unsigned partners = m.masks[static_cast<std::size_t>(a)] & filled & (~0u << a);
    for (; partners; partners &= partners - 1) {
      const int b = std::countr_zero(partners);
      if (a == b)
        m.sweepWithin(m.layers[static_cast<std::size_t>(a)]);
      else if (!m.walked(a, b))
        m.sweepBetween(a, b);
    }
  }
  for (; many; many &= many - 1) {
    const int big = std::countr_zero(many);
    m.few.clear();
    for (unsigned partners = m.masks[static_cast<std::size_t>(big)] & filled & ~(1u << big);
         partners; partners &= partners - 1) {
      const int other = std::countr_zero(partners);
      if (!m.walked(big, other)) continue;
      for (int body : m.layers[static_cast<std::size_t>(other)])
        m.few.push_back({highLanes(m.box(body)), body, big < other});
    }
    if (!m.few.empty()) m.testAgainstFew(big);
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
      const Box& box = impl_->box(i);
      if (p.x < box.minX || p.x > box.maxX || p.y < box.minY || p.y > box.maxY) continue;
      if (b.shape().TestPoint(impl_->transformOf(i), p)) {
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
