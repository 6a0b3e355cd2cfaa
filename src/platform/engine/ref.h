#pragma once
// Typed references that can tell when their target is gone.
#include <vector>

#include "platform/engine/object.h"

namespace vortiga {

// The object `id` of the scene with that serial, if both are still alive.
GameObject* resolveObject(std::uint64_t sceneSerial, ObjectId id);

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* o);
  ObjectRef(GameObject& o) : ObjectRef(&o) {}
  GameObject* get() const { return serial_ ? resolveObject(serial_, id_) : nullptr; }
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::uint64_t serial_ = 0;  // the scene's, unique in the process; 0 for no object
  ObjectId id_;
};

// The objects of a list of references (null for those unset or gone), as the
// state dump shows them.
inline std::vector<const GameObject*> objectsOf(const std::vector<ObjectRef>& list) {
  std::vector<const GameObject*> out;
  out.reserve(list.size());
  for (const ObjectRef& r : list) out.push_back(r.get());
  return out;
}

// A reference to a behaviour of an object; null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* b) : object_(b ? &b->gameObject() : nullptr), ptr_(b) {}
  Ref(T& b) : Ref(&b) {}
  T* get() const { return object_.get() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  GameObject* object() const { return object_.get(); }

 private:
  ObjectRef object_;
  T* ptr_ = nullptr;
};

}  // namespace vortiga

namespace vortiga {

// Whether the object's animation is set up and running.
inline bool animationReady(const GameObject* o) {
  return o && o->activeInHierarchy() && o->animator() && o->animator()->hasController;
}
// Sets an animation flag of the object's animation, if it has one.
inline void setAnimationFlag(GameObject* o, std::string_view name, bool value) {
  if (o && o->animator()) o->animator()->setBool(name, value);
}
// Plays the object's audio player from the start, if it has one.
inline void playAudio(GameObject* o) {
  if (o && o->audio()) o->audio()->play();
}

}  // namespace vortiga
