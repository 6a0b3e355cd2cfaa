#pragma once
// A scene of a test's own for the hazards and spawners, without the play field
// around them (no bus behaviour, so the hazard speed stays where a test puts it),
// and the fixture the hazards' tests share.
#include <gtest/gtest.h>

#include <functional>

#include "support/harness.h"

namespace vortiga::test {

inline constexpr int kUnitScene = 50;

// A template of one behaviour with a small box collider on layer 0.
template <class T>
const Prefab* unitTemplate(Scene& s, std::string name, std::string tag,
                           std::function<void(T&)> setUp = {}) {
  return s.addPrefab(std::move(name), [tag, setUp](GameObject& o) {
    o.setTag(tag);
    Collider c;
    c.size = {0.4f, 0.4f};
    o.addCollider(c);
    T& b = o.addBehaviour<T>();
    if (setUp) setUp(b);
  });
}

inline void openUnitScene(Harness& h, std::function<void(Scene&)> build) {
  h.registry.add(kUnitScene, "Unit", std::move(build));
  h.start(kUnitScene);
}

}  // namespace vortiga::test

namespace vortiga {

// The hazards' tests: one hazard scene, its instances spawned where a test puts them.
class Hazards : public ::testing::Test {
 protected:
  GameObject& spawn(const Prefab* p, Vec3 at) { return h.scene().spawn(p, at, Quat::identity()); }
  float x(const GameObject& o) { return o.transform().position().x; }
  float y(const GameObject& o) { return o.transform().position().y; }
  test::Harness h;
};

// A template's set-up that gives the hazard its first speed.
template <class T>
std::function<void(T&)> withSpeed(float speed) {
  return [speed](T& b) { b.speed = speed; };
}

}  // namespace vortiga
