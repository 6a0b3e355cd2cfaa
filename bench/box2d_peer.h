#pragma once
// The yardstick for the frame's overlap work: a Box2D b2World that follows
// the play field's colliders. Each hazard is a sensor on a kinematic body;
// the cloud and each border are one dynamic body (gravity off, never asleep),
// so the world makes exactly the pairs the game asks about (two kinematic
// bodies never touch). Each frame the world is told where the game's
// colliders went, then stepped; contact starts are counted. Two ways to tell
// it: SetTransform, a teleport of every body (which refreshes its proxies at
// once, and is the slow way), or the straightforward world, whose bodies are
// given the velocity that takes them there in the step and moved by the step
// itself (a body come back from the pool is put in place by SetTransform).
#include <box2d/box2d.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "bench_game.h"
#include "platform/engine/scene.h"
#include "scenes/layers.h"

namespace vortiga::bench {

class Box2DPeer : public b2ContactListener {
 public:
  enum class Moves { byTransform, byVelocity };
  explicit Box2DPeer(Moves moves = Moves::byTransform) : world_(b2Vec2(0, 0)), moves_(moves) {
    world_.SetContactListener(this);
    world_.SetAllowSleeping(false);
  }

  // Where the game's colliders are after its frame, gathered outside the
  // timed part: the peer is given the same poses the game's physics had.
  void gather(Game& game) {
    poses_.clear();
    for (GameObject* o : game.scene().objects()) {
      const Collider* c = o->collider();
      if (!c) continue;
      b2Body* body = bodyFor(*o, *c);
      const Vec3 p = o->transform().position();
      poses_.push_back({body, b2Vec2(p.x, p.y), o->transform().rotation().angleZ(),
                        o->activeInHierarchy()});
    }
  }

  // The timed part: the same moves, one step, its contacts.
  void step(float dt) {
    for (const Pose& p : poses_) {
      const bool was = p.body->IsEnabled();
      if (was != p.active) p.body->SetEnabled(p.active);
      if (!p.active) continue;
      const b2Vec2 at = p.body->GetPosition();
      const b2Vec2 move = p.position - at;
      // Come back from the pool (switched off and on, or taken at the left
      // border and given back at the right in the same frame): put in place.
      if (moves_ == Moves::byTransform || !was || move.LengthSquared() > kTeleport * kTeleport) {
        p.body->SetTransform(p.position, p.angle);
        p.body->SetLinearVelocity(b2Vec2(0, 0));
        continue;
      }
      p.body->SetLinearVelocity(b2Vec2(move.x / dt, move.y / dt));
      p.body->SetAngularVelocity((p.angle - p.body->GetAngle()) / dt);
    }
    world_.Step(dt, 8, 3);
  }

  std::size_t bodies() const { return byObject_.size(); }
  std::size_t contactsBegun() const { return begun_; }

  void BeginContact(b2Contact*) override { ++begun_; }

 private:
  // Farther than anything on the field moves in a frame.
  static constexpr float kTeleport = 1.0f;
  struct Pose {
    b2Body* body;
    b2Vec2 position;
    float angle;
    bool active;
  };

  b2Body* bodyFor(const GameObject& o, const Collider& c) {
    if (auto it = byObject_.find(&o); it != byObject_.end()) return it->second;
    b2BodyDef def;
    const bool hazard = c.layer == layers::Hazard;
    def.type = hazard ? b2_kinematicBody : b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2FixtureDef fixture;
    fixture.isSensor = true;
    switch (c.shape) {
      case ShapeKind::Circle:
        circle.m_radius = c.radius;
        circle.m_p.Set(c.offset.x, c.offset.y);
        fixture.shape = &circle;
        break;
      case ShapeKind::Box:
        polygon.SetAsBox(c.size.x / 2, c.size.y / 2, b2Vec2(c.offset.x, c.offset.y), 0);
        fixture.shape = &polygon;
        break;
      case ShapeKind::Polygon: {
        std::vector<b2Vec2> pts;
        for (const Vec2& v : c.points) pts.emplace_back(v.x + c.offset.x, v.y + c.offset.y);
        if (pts.size() >= 3 && pts.size() <= b2_maxPolygonVertices)
          polygon.Set(pts.data(), static_cast<int>(pts.size()));
        else
          polygon.SetAsBox(0.5f, 0.5f);
        fixture.shape = &polygon;
        break;
      }
    }
    body->CreateFixture(&fixture);
    byObject_.emplace(&o, body);
    return body;
  }

  b2World world_;
  Moves moves_;
  std::unordered_map<const GameObject*, b2Body*> byObject_;
  std::vector<Pose> poses_;
  std::size_t begun_ = 0;
};

}  // namespace vortiga::bench
