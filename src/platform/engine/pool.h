#pragma once
// Templates ("prefabs") and the object pool.
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vortiga {

class GameObject;

// A template builds one object: name, tag, components and behaviours with their
// fields. The scene registers its templates; references to them are pointers,
// so two entries of a list can be compared by identity.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};

// The templates' names joined by commas (an empty name for a null entry), as
// the state dump shows a list of templates.
inline std::string prefabNames(std::span<const Prefab* const> list) {
  std::string out;
  for (const Prefab* p : list) {
    if (!out.empty()) out += ',';
    out += p ? p->name : "";
  }
  return out;
}

}  // namespace vortiga
