#pragma once
// Templates ("prefabs") and the object pool.
#include <functional>
#include <string>

namespace vortiga {

class GameObject;

// A template builds one object: name, tag, components and behaviours with their
// fields. The scene registers its templates; references to them are pointers,
// so two entries of a list can be compared by identity.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};

}  // namespace vortiga
