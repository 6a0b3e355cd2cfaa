#pragma once
// Typed references that can tell when their target is gone.
#include <vector>

#include "platform/engine/object.h"

namespace vortiga {

// A reference to an object: the object while it lives, null once it is
// destroyed (also when its scene unloads). It keeps the object's pointer with
// the generation of its handle, so a read is one compare, no lookup.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* o)
      : object_(o),
        handle_(o ? o->cold_->handle_ : 0),
        generation_(o ? detail::handleGeneration(handle_) : 0) {}
  ObjectRef(GameObject& o) : ObjectRef(&o) {}
  GameObject* get() const {
    return object_ && detail::handleGeneration(handle_) == generation_ ? object_ : nullptr;
  }
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  GameObject* object_ = nullptr;  // valid only while the generation matches
  std::uint32_t handle_ = 0;
  std::uint32_t generation_ = 0;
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
