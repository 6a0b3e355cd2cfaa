#include "platform/engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>

#include "platform/engine/components.h"

namespace vortiga {

namespace {
struct BodySlot {
  b2Body* body = nullptr;
  ObjectId owner;
  Vec3 position;
  float angle = 0;
};

// Collects begin-contact events during the step; nothing is called back inside it.
class ContactBuffer : public b2ContactListener {
 public:
  std::vector<std::pair<ObjectId, ObjectId>>* out = nullptr;
  const std::vector<BodySlot>* slots = nullptr;
  void BeginContact(b2Contact* contact) override {
    const auto a = static_cast<std::size_t>(contact->GetFixtureA()->GetUserData().pointer);
    const auto b = static_cast<std::size_t>(contact->GetFixtureB()->GetUserData().pointer);
    if (!out || a >= slots->size() || b >= slots->size()) return;
    out->emplace_back((*slots)[a].owner, (*slots)[b].owner);
  }
};
}  // namespace

struct Physics::Impl {
  b2World world{b2Vec2(0, 0)};
  ContactBuffer listener;
  std::vector<BodySlot> slots;
  std::vector<int> freeSlots;
  std::array<std::uint16_t, 16> masks;

  Impl() {
    masks.fill(0xFFFF);
    world.SetAllowSleeping(false);
    world.SetContactListener(&listener);
    world.SetContinuousPhysics(false);
  }
  void refreshFilters() {
    for (auto& s : slots) {
      if (!s.body) continue;
      for (b2Fixture* f = s.body->GetFixtureList(); f; f = f->GetNext()) {
        b2Filter filter = f->GetFilterData();
        int layer = 0;
        while (layer < 16 && filter.categoryBits != (1u << layer)) ++layer;
        filter.maskBits = masks[static_cast<std::size_t>(std::min(layer, 15))];
        f->SetFilterData(filter);
      }
    }
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 15 || b < 0 || b > 15) return;
  auto set = [&](int x, int y) {
    auto& m = impl_->masks[static_cast<std::size_t>(x)];
    m = collide ? static_cast<std::uint16_t>(m | (1u << y)) : static_cast<std::uint16_t>(m & ~(1u << y));
  };
  set(a, b);
  set(b, a);
  impl_->refreshFilters();
}

bool Physics::layersCollide(int a, int b) const {
  if (a < 0 || a > 15 || b < 0 || b > 15) return false;
  return (impl_->masks[static_cast<std::size_t>(a)] & (1u << b)) != 0;
}

int Physics::createBody(ObjectId owner, const Collider& c, Vec3 position, float angle, bool enabled) {
  int index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = static_cast<int>(impl_->slots.size());
    impl_->slots.emplace_back();
  }
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.gravityScale = 0;
  def.allowSleep = false;
  def.awake = true;
  def.enabled = enabled;
  def.position.Set(position.x, position.y);
  def.angle = angle;
  b2Body* body = impl_->world.CreateBody(&def);

  b2FixtureDef fd;
  fd.isSensor = true;
  fd.density = 1;
  const int layer = std::clamp(c.layer, 0, 15);
  fd.filter.categoryBits = static_cast<std::uint16_t>(1u << layer);
  fd.filter.maskBits = impl_->masks[static_cast<std::size_t>(layer)];
  fd.userData.pointer = static_cast<std::uintptr_t>(index);
  b2CircleShape circle;
  b2PolygonShape poly;
  switch (c.shape) {
    case ShapeKind::Circle:
      circle.m_radius = c.radius;
      circle.m_p.Set(c.offset.x, c.offset.y);
      fd.shape = &circle;
      break;
    case ShapeKind::Box:
      poly.SetAsBox(c.size.x / 2, c.size.y / 2, b2Vec2(c.offset.x, c.offset.y), 0);
      fd.shape = &poly;
      break;
    case ShapeKind::Polygon: {
      std::array<b2Vec2, b2_maxPolygonVertices> pts;
      const std::size_t n = std::min<std::size_t>(c.points.size(), b2_maxPolygonVertices);
      for (std::size_t i = 0; i < n; ++i) pts[i].Set(c.points[i].x + c.offset.x, c.points[i].y + c.offset.y);
      if (n < 3)
        poly.SetAsBox(0.5f, 0.5f, b2Vec2(c.offset.x, c.offset.y), 0);
      else
        poly.Set(pts.data(), static_cast<int>(n));
      fd.shape = &poly;
      break;
    }
  }
  body->CreateFixture(&fd);
  impl_->slots[static_cast<std::size_t>(index)] = {body, owner, position, angle};
  return index;
}

void Physics::destroyBody(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->slots.size()) return;
  auto& s = impl_->slots[static_cast<std::size_t>(index)];
  if (!s.body) return;
  impl_->world.DestroyBody(s.body);
  s = {};
  impl_->freeSlots.push_back(index);
}

void Physics::setEnabled(int index, bool enabled) {
  if (index < 0 || static_cast<std::size_t>(index) >= impl_->slots.size()) return;
  auto& s = impl_->slots[static_cast<std::size_t>(index)];
  if (s.body && s.body->IsEnabled() != enabled) s.body->SetEnabled(enabled);
}

void Physics::setPose(int index, Vec3 position, float angle) {
  auto& s = impl_->slots[static_cast<std::size_t>(index)];
  if (!s.body || (s.position.x == position.x && s.position.y == position.y && s.angle == angle)) return;
  s.position = position;
  s.angle = angle;
  s.body->SetTransform(b2Vec2(position.x, position.y), angle);
}

void Physics::step(float dt, std::vector<std::pair<ObjectId, ObjectId>>& out) {
  impl_->listener.out = &out;
  impl_->listener.slots = &impl_->slots;
  // Bodies never move by themselves (no velocity, no gravity; the transforms are
  // the truth), so every step is one of zero length: it still finds new pairs
  // and updates overlaps, and skips the solver, whose work per body (an island
  // each, with its timers) would change nothing.
  (void)dt;
  impl_->world.Step(0.0f, 1, 1);
  impl_->listener.out = nullptr;
}

bool Physics::queryPoint(Vec2 point, ObjectId& owner) const {
  struct Query : b2QueryCallback {
    b2Vec2 p;
    b2Fixture* hit = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if (f->TestPoint(p)) {
        hit = f;
        return false;
      }
      return true;
    }
  } q;
  q.p.Set(point.x, point.y);
  b2AABB box;
  box.lowerBound.Set(point.x - 0.001f, point.y - 0.001f);
  box.upperBound.Set(point.x + 0.001f, point.y + 0.001f);
  impl_->world.QueryAABB(&q, box);
  if (!q.hit) return false;
  const auto i = static_cast<std::size_t>(q.hit->GetUserData().pointer);
  if (i >= impl_->slots.size()) return false;
  owner = impl_->slots[i].owner;
  return true;
}

std::size_t Physics::bodyCount() const {
  return static_cast<std::size_t>(impl_->world.GetBodyCount());
}

}  // namespace vortiga
