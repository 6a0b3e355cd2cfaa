// The physics: contacts after the step, layers and point queries, crowds on
// a layer, bodies that follow their objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/harness.h"

namespace vortiga {
namespace {

using test::EngineTest;
using test::Meddler;
using test::Recorder;
using test::Strings;

class PhysicsTest : public EngineTest {
 protected:
  Recorder& body(Scene& s, const std::string& name, Vec3 at, int layer, float r = 0.5f) {
    Recorder& rec = add(s, name, at);
    Collider c;
    c.shape = ShapeKind::Circle;
    c.radius = r;
    c.layer = layer;
    rec.gameObject().addCollider(c);
    return rec;
  }
};

TEST_F(PhysicsTest, NewOverlapsReachBothObjectsOnceAfterTheStep) {
  Recorder *a = nullptr, *b = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    a = &body(s, "a", {0, 0, 0}, 1);
    b = &body(s, "b", {5, 0, 0}, 2);
  });
  h.start(90);
  h.step(60);  // a second of stillness: bodies must not fall asleep
  EXPECT_TRUE(a->contacts.empty());
  b->transform().setPosition({0.5f, 0, 0});
  take();
  h.step();
  EXPECT_EQ(a->contacts, (Strings{"b"}));
  EXPECT_EQ(b->contacts, (Strings{"a"}));
  auto j = take();
  EXPECT_EQ(j.back(), "b.contact");  // after the updates
  h.step(5);                         // still overlapping: no new contact
  EXPECT_EQ(a->contacts.size(), 1u);
  // Leaving and coming back is a new contact; an inactive object touches nothing.
  b->transform().setPosition({5, 0, 0});
  h.step();
  b->transform().setPosition({0, 0, 0});
  h.step();
  EXPECT_EQ(a->contacts.size(), 2u);
  b->gameObject().setActive(false);
  b->transform().setPosition({5, 0, 0});
  h.step();
  b->transform().setPosition({0, 0, 0});
  h.step();
  EXPECT_EQ(a->contacts.size(), 2u);
  // Switched back on where it overlaps, even with no step between: a new contact.
  b->gameObject().setActive(true);
  h.step();
  EXPECT_EQ(a->contacts.size(), 3u);
  b->gameObject().setActive(false);
  b->gameObject().setActive(true);
  h.step();
  EXPECT_EQ(a->contacts.size(), 4u);
}

TEST_F(PhysicsTest, AnObjectDestroyedInAContactTouchesNothingMore) {
  Recorder *a = nullptr, *b = nullptr, *c = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    a = &body(s, "a", {0, 0, 0}, 1);
    b = &body(s, "b", {5, 0, 0}, 1);
    c = &body(s, "c", {5, 0, 0}, 1);
    a->gameObject().addBehaviour<Meddler>();
  });
  h.start(90);
  h.step();
  // a goes at its first contact: the second pair of the same pass is not told.
  struct Goes : Behaviour {
    VORTIGA_BEHAVIOUR(Goes)
    void onContact(GameObject&) override { scene().destroy(gameObject()); }
  };
  a->gameObject().addBehaviour<Goes>();
  b->transform().setPosition({0.3f, 0, 0});
  c->transform().setPosition({-0.3f, 0, 0});
  take();
  h.step();  // a is gone after this frame: count from the journal
  const Strings j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.contact"), 1);
  // Neither hears of a after a went: at most the pair a was told of reaches the other side.
  const auto ofA = std::count(b->contacts.begin(), b->contacts.end(), "a") +
                   std::count(c->contacts.begin(), c->contacts.end(), "a");
  EXPECT_LE(ofA, 1);
}

TEST_F(PhysicsTest, LayersThatDoNotCollideNeverTouchAndPointQueriesFindColliders) {
  Recorder *a = nullptr, *b = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    s.physics().setLayerCollision(1, 2, false);
    a = &body(s, "a", {0, 0, 0}, 1);
    b = &body(s, "b", {0.2f, 0, 0}, 2);
  });
  h.start(90);
  h.step(3);
  EXPECT_TRUE(a->contacts.empty());
  ObjectId hit;
  ASSERT_TRUE(h.scene().physics().queryPoint({-0.4f, 0}, hit));
  EXPECT_EQ(h.scene().resolve(hit), &a->gameObject());
  EXPECT_FALSE(h.scene().physics().queryPoint({3, 3}, hit));
}

TEST_F(PhysicsTest, ACrowdOnOneLayerMeetsItsFewPartnersOnEitherSide) {
  // A hundred on layer 2 (walked in body order against the few), one partner
  // below it and one above, and a box that touches only once it is turned.
  std::vector<Recorder*> crowd;
  Recorder *below = nullptr, *above = nullptr, *bar = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    s.physics().setLayerCollision(1, 3, false);
    for (int i = 0; i < 100; ++i)
      crowd.push_back(&body(s, "c" + std::to_string(i), {static_cast<float>(i), 0, 0}, 2, 0.2f));
    below = &body(s, "below", {100, 5, 0}, 1);
    above = &body(s, "above", {100, 5, 0}, 3);
    Recorder& b = add(s, "bar", {70, 1.8f, 0});
    Collider c;
    c.shape = ShapeKind::Box;
    c.size = {0.2f, 3.0f};
    c.layer = 4;
    b.gameObject().addCollider(c);
    bar = &b;
  });
  h.start(90);
  h.step();
  for (Recorder* r : crowd) EXPECT_TRUE(r->contacts.empty()) << r->id;
  below->transform().setPosition({10, 0, 0});     // meets c10 only
  above->transform().setPosition({50.5f, 0, 0});  // meets c50 and c51
  h.step();
  EXPECT_EQ(below->contacts, (Strings{"c10"}));
  EXPECT_EQ(above->contacts, (Strings{"c50", "c51"}));
  EXPECT_EQ(crowd[10]->contacts, (Strings{"below"}));
  EXPECT_EQ(crowd[51]->contacts, (Strings{"above"}));
  EXPECT_TRUE(bar->contacts.empty());
  // Turned flat, the bar reaches down over c69..c71; moved along unturned, it keeps its turn.
  bar->transform().setRotation(Quat::fromAngleZ(1.5707964f));
  bar->transform().setPosition({70, 0, 0});
  h.step();
  EXPECT_EQ(bar->contacts, (Strings{"c69", "c70", "c71"}));
  bar->transform().setPosition({20, 0, 0});
  h.step();
  EXPECT_EQ(bar->contacts, (Strings{"c69", "c70", "c71", "c19", "c20", "c21"}));
}

TEST_F(PhysicsTest, ACrowdMeetsAPartnerThatJustTouchesItAsTwoFewDo) {
  // Circles whose boxes share an edge touch at a point: a crowd's walk must
  // find that contact on every side, with the partner's layer below the
  // crowd's or above it, as the test of two small layers does.
  struct Case {
    Vec3 side;
    int partnerLayer;
  };
  const Case cases[] = {{{1, 0, 0}, 1},   {{-1, 0, 0}, 1}, {{0, 1, 0}, 1}, {{0, -1, 0}, 1},
                        {{1, 0, 0}, 3},   {{-1, 0, 0}, 3}, {{0, 1, 0}, 3}, {{0, -1, 0}, 3},
                        {{0, 0.5f, 0}, 1}};  // half-way in: plainly overlapping
  for (const Case& c : cases) {
    test::Harness local;
    Recorder *member = nullptr, *partner = nullptr, *lone = nullptr, *pair = nullptr;
    local.registry.add(90, "T", [&](Scene& s) {
      std::vector<Recorder*> crowd;
      for (int i = 0; i < 100; ++i)
        crowd.push_back(
            &body(s, "c" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0}, 2));
      member = crowd[40];
      const Vec3 at = member->transform().position() + c.side;
      partner = &body(s, "partner", at, c.partnerLayer);
      // The same two circles far above, on two layers of one body each.
      lone = &body(s, "lone", {400, 1000, 0}, 5);
      pair = &body(s, "pair", Vec3{400, 1000, 0} + c.side, 6);
    });
    local.start(90);
    local.step();
    EXPECT_EQ(pair->contacts, (Strings{"lone"})) << c.side.x << "," << c.side.y;
    EXPECT_EQ(partner->contacts, (Strings{"c40"}))
        << c.side.x << "," << c.side.y << " layer " << c.partnerLayer;
    EXPECT_EQ(member->contacts, (Strings{"partner"}));
  }
}

TEST_F(PhysicsTest, WhatChangesBetweenStillStepsIsSeen) {
  // Nothing moves between these steps; each change alone must reach the next one.
  Recorder *a = nullptr, *b = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    s.physics().setLayerCollision(1, 2, false);
    a = &body(s, "a", {0, 0, 0}, 1);
    b = &body(s, "b", {0.2f, 0, 0}, 2);
  });
  h.start(90);
  h.step(3);
  EXPECT_TRUE(a->contacts.empty());
  h.scene().physics().setLayerCollision(1, 2, true);  // the matrix
  h.step();
  EXPECT_EQ(a->contacts.size(), 1u);
  h.step(3);
  EXPECT_EQ(a->contacts.size(), 1u);
  b->gameObject().addCollider(a->gameObject().collider() ? *a->gameObject().collider()
                                                         : Collider{});
  h.step();  // a body made anew where it overlaps
  EXPECT_EQ(a->contacts.size(), 2u);
  h.time().timeScale = 0;
  b->transform().setPosition({3, 0, 0});  // a move while the clock stands
  h.step();
  b->transform().setPosition({0.2f, 0, 0});
  h.step();
  EXPECT_EQ(a->contacts.size(), 3u);
}

TEST_F(PhysicsTest, ABodyIsWhereItsObjectIsTurnedMovedByItsParentOrLetGo) {
  Recorder *a = nullptr, *b = nullptr, *p = nullptr, *c = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    a = &body(s, "a", {-3, 0, 0}, 1);
    b = &add(s, "b");
    Collider box;
    box.size = {0.2f, 0.2f};
    box.offset = {3, 0};
    box.layer = 2;
    b->gameObject().addCollider(box);
    p = &add(s, "p", {10, 0, 0});
    c = &add(s, "c", {}, &p->gameObject());
    c->transform().setLocalPosition({});  // on its parent
    Collider round;
    round.shape = ShapeKind::Circle;
    round.radius = 0.2f;
    round.layer = 2;
    c->gameObject().addCollider(round);
  });
  h.start(90);
  h.step();
  EXPECT_TRUE(a->contacts.empty());
  // Turned half round, the box's offset points at a.
  b->transform().setLocalRotation(Quat::fromAngleZ(3.14159265f));
  h.step();
  EXPECT_EQ(a->contacts, (Strings{"b"}));
  // A child's body goes where its parent takes it.
  p->transform().setPosition({-3, 0, 0});
  h.step();
  EXPECT_EQ(a->contacts, (Strings{"b", "c"}));
  // Let go, at the root: placed as it moves from then on.
  c->transform().setParent(nullptr);
  c->transform().setLocalPosition({10, 0, 0});
  h.step();
  c->transform().setLocalPosition({-3, 0, 0});
  h.step();
  EXPECT_EQ(a->contacts, (Strings{"b", "c", "c"}));
}

TEST_F(PhysicsTest, OverlapsAreFoundEvenWhileTimeStands) {
  Recorder *a = nullptr, *b = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    a = &body(s, "a", {0, 0, 0}, 1);
    b = &body(s, "b", {5, 0, 0}, 1);
  });
  h.start(90);
  h.time().timeScale = 0;
  h.step();
  b->transform().setPosition({0, 0, 0});
  h.step();
  EXPECT_EQ(a->contacts.size(), 1u);
}

}  // namespace
}  // namespace vortiga
