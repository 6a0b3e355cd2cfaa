#pragma once
// A scene of a test's own for the hazards and spawners, without the play field
// around them (no bus behaviour, so the hazard speed stays where a test puts it).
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
