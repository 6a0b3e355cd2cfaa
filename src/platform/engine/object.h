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
#include "platform/engine/physics.h"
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
// Marks a behaviour of a class updated together with the others of its class
// (see Together in behaviour.h); nothing for any other class.
template <class T>
void groupUpdates(T& behaviour);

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
// Every object is its own transform (the object's first bytes), so the frame's
// walks find an object's place where they find its flags.
class Transform {
 public:
  // An object at the root (most of a crowd) is where its own fields say.
  Vec3 position() const {
    if (parent_) [[unlikely]]
      return worldPosition();
    // Field by field, and the child's way kept out of line: a crowd's walk
    // keeps the position in registers rather than going through the stack.
    return {local_.x, local_.y, local_.z};
  }
  void setPosition(Vec3 world) {
    if (!parent_) [[likely]] {
      local_ = world;
      moved();
    } else {
      setWorldPosition(world);
    }
  }
  Vec3 localPosition() const { return local_; }
  void setLocalPosition(Vec3 p) {
    local_ = p;
    if (!parent_) moved();
  }
  Quat rotation() const { return parent_ ? worldRotation() : localRotation_; }
  void setRotation(Quat world);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) {
    localRotation_ = q;
    if (!parent_) placed();
  }
  GameObject* parent() const { return parent_; }
  // Re-parents; with keepWorld the world position and rotation stay, otherwise
  // the local ones do. A parent that is the object itself or one of its
  // descendants is refused (nothing changes).
  void setParent(GameObject* parent, bool keepWorld = true);
  const std::vector<GameObject*>& children() const;
  GameObject& gameObject() const;

  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

 private:
  friend class Scene;
  friend class GameObject;
  friend class Physics;
  Transform() = default;
  // An object at the root with a collider places its body as it moves or
  // turns: the physics keeps its bodies' places in arrays of their own and
  // reads them there, rather than following every transform through a
  // pointer before each step (a child's body is still followed so, as its
  // parents move it). moved() is for a move alone, placed() for a turn too.
  void moved();
  void placed();
  [[gnu::cold]] Vec3 worldPosition() const;
  void setWorldPosition(Vec3 world);
  Quat worldRotation() const;
  Vec3 local_;
  Quat localRotation_;
  GameObject* parent_ = nullptr;
};

// Composes rotations about z (the only turn a 2D game makes).
Quat composeZ(Quat parent, Quat local);
Vec3 rotateZ(Quat q, Vec3 v);

// An object is one cache line of what every frame reads (its transform, its
// scene, the flags of the update walk and its physics body); the rest, read
// when objects come and go, are looked up or drawn, lies apart, so the walks
// over a large crowd read one line an object.
class alignas(64) GameObject : private Transform {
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

  const std::string& name() const { return cold_->name_; }
  void setName(std::string n) { cold_->name_ = std::move(n); }
  const std::string& tag() const { return cold_->tag_; }
  void setTag(std::string t) { cold_->tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return cold_->tag_ == t; }

  // The object's own flag, and whether it and all its parents are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs onActivate of every behaviour below that becomes active;
  // deactivation runs onDeactivate and stops their routines.
  void setActive(bool active);

  Transform& transform() { return *this; }
  const Transform& transform() const { return *this; }
  Scene& scene() const { return physics_.scene(); }
  ObjectId id() const { return cold_->id_; }
  bool isDestroyed() const { return destroyed_; }
  // The template this object was built from, if any, and whether the pool
  // counts it as spawned (out in the field rather than idle).
  const Prefab* prefab() const { return cold_->prefab_; }
  bool spawned() const { return cold_->spawned_; }

  template <class T, class... Args>
  T& addBehaviour(Args&&... args);
  template <class T>
  T* getBehaviour() const;
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return cold_->behaviours_; }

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
  Sprite* sprite() const { return cold_->sprite_.get(); }
  TextLabel* label() const { return cold_->label_.get(); }
  UiImage* image() const { return cold_->image_.get(); }
  Slider* slider() const { return cold_->slider_.get(); }
  Button* button() const { return cold_->button_.get(); }
  Animator* animator() const { return cold_->animator_.get(); }
  AudioSource* audio() const { return cold_->audio_.get(); }
  const Collider* collider() const { return cold_->collider_.get(); }
  const UiRect* uiRect() const { return cold_->uiRect_.get(); }
  UiRect* uiRect() { return cold_->uiRect_.get(); }

 private:
  friend class Scene;
  friend class Transform;
  friend class Behaviour;
  friend class ObjectRef;
  void refreshActive(bool parentActive);
  bool parentChainActive() const;
  void attach(std::unique_ptr<Behaviour> b);

  // What is read when the object comes and goes, is looked up or drawn. Made
  // with the object, from the slabs, so these too lie in the order objects are made.
  struct Cold {
    Cold(ObjectId id, std::uint32_t handle, std::string name);
    ~Cold();
    static void* operator new(std::size_t size) { return detail::slabTake(size, alignof(Cold)); }
    static void operator delete(void* p, std::size_t size) {
      detail::slabGive(p, size, alignof(Cold));
    }
    ObjectId id_;
    std::uint32_t handle_;  // see detail::handleGenerations
    bool spawned_ = false;
    bool listedCollider_ = false;  // in the scene's list of colliders
    bool listedAudio_ = false;     // in the scene's list of audio players
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<GameObject*> children_;  // the transform's
    const Prefab* prefab_ = nullptr;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    // Behaviours resting until this object's activity changes (see
    // Behaviour::restUntilActivityOf), each with its own object's handle and
    // its generation then: one whose object is gone is passed over.
    struct Waiter {
      Behaviour* behaviour;
      std::uint32_t handle, generation;
    };
    std::vector<Waiter> waiters_;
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

  // The transform is the base, at the start of the line; then its scene's
  // physics (the scene is the physics' own), so that a move places its body
  // there without a call:
  Physics& physics_;
  std::unique_ptr<Cold> cold_;
  bool activeInHierarchy_ = false;  // becomes true when the scene first activates it
  bool destroyed_ = false;
  bool activeSelf_ = true;
  bool built_ = false;    // its onCreate hooks have run
  int physicsBody_ = -1;  // slot in the scene's physics world
};

inline void Transform::moved() {
  GameObject& o = gameObject();
  if (o.physicsBody_ >= 0) o.physics_.moveTo(o.physicsBody_, local_);
}

inline void Transform::placed() {
  GameObject& o = gameObject();
  if (o.physicsBody_ >= 0) o.physics_.setPose(o.physicsBody_, local_, localRotation_);
}

inline GameObject& Transform::gameObject() const {
  return const_cast<GameObject&>(static_cast<const GameObject&>(*this));
}

inline const std::vector<GameObject*>& Transform::children() const {
  return gameObject().cold_->children_;
}

template <class T, class... Args>
T& GameObject::addBehaviour(Args&&... args) {
  auto b = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *b;
  detail::groupUpdates(ref);
  attach(std::move(b));
  return ref;
}

template <class T>
T* GameObject::getBehaviour() const {
  for (auto& b : cold_->behaviours_)
    if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

}  // namespace vortiga
