#pragma once
// Scene objects: name, tag, active flag, transform, built-in components and
// behaviours. Objects are owned by their scene; other code refers to them by
// pointer within a frame, or by ObjectRef / Ref<T> across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/math.h"
#include "platform/engine/slab.h"

namespace vortiga {

class Behaviour;
class GameObject;
class Scene;
struct Prefab;

// Identifies an object slot and its generation, so a reference can tell when
// its target is gone (a destroyed object's slot gets a new generation).
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

namespace detail {
// Every live object of the process holds one handle; a handle's generation
// moves on when its object is destroyed, so a reference made before can tell.
// Process-wide, as scenes of two engines may refer to each other's objects.
inline std::vector<std::uint32_t> handleGenerations;
inline std::vector<std::uint32_t> freeHandles;
inline std::uint32_t handleGeneration(std::uint32_t handle) {
  return handleGenerations[handle];
}
std::uint32_t acquireHandle();
void releaseHandle(std::uint32_t handle);
}  // namespace detail

// Position, rotation and place in the hierarchy. Positions are world units.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Vec3 position() const { return parent_ ? worldPosition() : local_; }
  void setPosition(Vec3 world) {
    if (parent_)
      setWorldPosition(world);
    else
      local_ = world;
  }
  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 p) { local_ = p; }
  Quat rotation() const { return parent_ ? worldRotation() : localRotation_; }
  void setRotation(Quat world);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q; }
  GameObject* parent() const { return parent_; }
  // Re-parents; with keepWorld the world position and rotation stay, otherwise
  // the local ones do. A parent that is the object itself or one of its
  // descendants is refused (nothing changes).
  void setParent(GameObject* parent, bool keepWorld = true);
  const std::vector<GameObject*>& children() const;
  GameObject& gameObject() const { return owner_; }

 private:
  friend class Scene;
  Vec3 worldPosition() const;
  void setWorldPosition(Vec3 world);
  Quat worldRotation() const;
  GameObject& owner_;
  Vec3 local_;
  Quat localRotation_;
  GameObject* parent_ = nullptr;
};

// Composes rotations about z (the only turn a 2D game makes).
Quat composeZ(Quat parent, Quat local);
Vec3 rotateZ(Quat q, Vec3 v);

class alignas(64) GameObject {
 public:
  GameObject(Scene& scene, ObjectId id, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  // Objects are stored in the engine's slabs (platform/engine/slab.h).
  static void* operator new(std::size_t size) { return detail::slabTake(size, alignof(GameObject)); }
  static void operator delete(void* p, std::size_t size) {
    detail::slabGive(p, size, alignof(GameObject));
  }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }

  // The object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs onActivate of every behaviour below that becomes active;
  // deactivation runs onDeactivate and stops their routines.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return scene_; }
  ObjectId id() const { return id_; }
  bool isDestroyed() const { return destroyed_; }
  // The template this object was built from, if any, and whether the pool
  // counts it as spawned (out in the field rather than idle).
  const Prefab* prefab() const { return prefab_; }
  bool spawned() const { return spawned_; }

  template <class T, class... Args>
  T& addBehaviour(Args&&... args);
  template <class T>
  T* getBehaviour() const;
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // Built-in components; add returns the component, get returns null if absent.
  Sprite& addSprite(Sprite s = {});
  TextLabel& addLabel(TextLabel l = {});
  UiImage& addImage(UiImage i = {});
  Slider& addSlider(Slider s = {});
  Button& addButton();
  Animator& addAnimator(Animator a = {});
  AudioSource& addAudio(AudioSource a = {});
  Collider& addCollider(Collider c);
  UiRect& setUiRect(UiRect r);
  Sprite* sprite() const { return sprite_.get(); }
  TextLabel* label() const { return label_.get(); }
  UiImage* image() const { return image_.get(); }
  Slider* slider() const { return slider_.get(); }
  Button* button() const { return button_.get(); }
  Animator* animator() const { return animator_.get(); }
  AudioSource* audio() const { return audio_.get(); }
  const Collider* collider() const { return collider_.get(); }
  const UiRect* uiRect() const { return uiRect_.get(); }
  UiRect* uiRect() { return uiRect_.get(); }

 private:
  friend class Scene;
  friend class Transform;
  friend class Behaviour;
  friend class ObjectRef;
  void refreshActive(bool parentActive);
  bool parentChainActive() const;
  void attach(std::unique_ptr<Behaviour> b);

  // What every frame reads, in the object's first cache line: the transform,
  // the scene, the two flags of the update walk and the physics body.
  Transform transform_;
  Scene& scene_;
  bool activeInHierarchy_ = false;  // becomes true when the scene first activates it
  bool destroyed_ = false;
  int physicsBody_ = -1;  // slot in the scene's physics world
  bool activeSelf_ = true;
  bool built_ = false;  // its onCreate hooks have run
  bool spawned_ = false;
  bool listedCollider_ = false;  // in the scene's list of colliders
  bool listedAudio_ = false;     // in the scene's list of audio players
  // The rest, read when objects come and go.
  ObjectId id_;
  std::uint32_t handle_;  // see detail::handleGenerations
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<GameObject*> children_;  // the transform's
  const Prefab* prefab_ = nullptr;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  std::unique_ptr<Sprite> sprite_;
  std::unique_ptr<TextLabel> label_;
  std::unique_ptr<UiImage> image_;
  std::unique_ptr<Slider> slider_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<Animator> animator_;
  std::unique_ptr<AudioSource> audio_;
  std::unique_ptr<Collider> collider_;
  std::unique_ptr<UiRect> uiRect_;
};

inline const std::vector<GameObject*>& Transform::children() const {
  return owner_.children_;
}

template <class T, class... Args>
T& GameObject::addBehaviour(Args&&... args) {
  auto b = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *b;
  attach(std::move(b));
  return ref;
}

template <class T>
T* GameObject::getBehaviour() const {
  for (auto& b : behaviours_)
    if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

}  // namespace vortiga
