/*
 * Places objects in a parent tree, passes the active state down it, and attaches behaviours and
 * components. A child's transform is stored relative to its parent, so world values are composed
 * with the parent's on reading and undone on writing. Switching an object and re-parenting it both
 * end in refreshActive, which tells the scene of each change before it goes on to the children.
 * Handles come from a shared pool whose generation counters tell a reused slot from its former
 * owner.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/behaviour.h"
#include "platform/engine/scene.h"

namespace vortiga {

// Adds the turns about z only: a tilt about x or y is dropped, and an all-zero quaternion counts
// as angle 0.
Quat composeZ(Quat parent, Quat local) {
  return Quat::fromAngleZ(parent.angleZ() + local.angleZ());
}

// A quarter turn takes (1, 0, z) to about (0, 1, z). Angle 0 returns v untouched, free of
// rounding.
Vec3 rotateZ(Quat q, Vec3 v) {
  const float a = q.angleZ();
  if (a == 0) return v;
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// Needs a parent: parent_ is read without a check.
Vec3 Transform::worldPosition() const {
  const Transform& p = parent_->transform();
  return p.position() + rotateZ(p.rotation(), local_);
}

// Undoes worldPosition in reverse order, offset first and then turn. With the parent at (10, 0)
// turned 90 degrees, world (10, 2) gives the offset (0, 2) and so the local point (2, 0).
void Transform::setWorldPosition(Vec3 world) {
  const Transform& p = parent_->transform();
  Quat inverse = Quat::fromAngleZ(-p.rotation().angleZ());
  local_ = rotateZ(inverse, world - p.position());
}

Quat Transform::worldRotation() const {
  return composeZ(parent_->transform().rotation(), localRotation_);
}

void Transform::setRotation(Quat world) {
  if (!parent_) {
    localRotation_ = world;
    placed();
    return;
  }
  // A world turn of 90 degrees under a parent at 30 is stored as 60.
  localRotation_ = Quat::fromAngleZ(world.angleZ() - parent_->transform().rotation().angleZ());
}

void Transform::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // An object cannot go under itself or under one of its own children.
  for (const GameObject* p = parent; p; p = p->transform().parent())
    if (p == &gameObject()) return;
  // Read before parent_ changes, since afterwards the same local values would be taken relative to
  // the new parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  GameObject& self = gameObject();
  if (parent_) std::erase(parent_->cold_->children_, &self);
  parent_ = parent;
  if (parent_) parent_->cold_->children_.push_back(&self);
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  // The body is followed as a child's, or placed as a root's, from now on.
  if (self.physicsBody_ >= 0) self.physics_.follow(self.physicsBody_, this);
  // Comes last, so hooks run by the switch find the links and the placement finished.
  self.refreshActive(self.parentChainActive());
}

namespace detail {
std::uint32_t acquireHandle() {
  if (!freeHandles.empty()) {
    const std::uint32_t h = freeHandles.back();
    freeHandles.pop_back();
    return h;
  }
  handleGenerations.push_back(1);
  return static_cast<std::uint32_t>(handleGenerations.size() - 1);
}
// Raising the generation here outdates references to the old owner, so acquireHandle can give the
// slot out as it is. Release a handle once only: twice in the free list, it would go to two
// objects.
void releaseHandle(std::uint32_t handle) {
  ++handleGenerations[handle];
  freeHandles.push_back(handle);
}
}  // namespace detail

static_assert(sizeof(GameObject) == 64, "what every frame reads fits one cache line");

GameObject::Cold::Cold(ObjectId id, std::uint32_t handle, std::string name)
    : id_(id), handle_(handle), name_(std::move(name)) {}
// Defined here because deleting the owned behaviours needs the complete Behaviour type.
GameObject::Cold::~Cold() = default;

GameObject::GameObject(Scene& scene, ObjectId id, std::string name)
    : physics_(scene.physics()),
      cold_(std::make_unique<Cold>(id, detail::acquireHandle(), std::move(name))) {}

// The handle goes first: from here on no reference finds the object.
GameObject::~GameObject() {
  detail::releaseHandle(cold_->handle_);
}

// One level is enough, as the parent's activeInHierarchy_ already accounts for its own ancestors.
bool GameObject::parentChainActive() const {
  const GameObject* p = parent_;
  return p ? p->activeInHierarchy_ : true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive(parentChainActive());
}

void GameObject::refreshActive(bool parentActive) {
  if (!built_) return;
  const bool now = activeSelf_ && parentActive;
  // With no change here the children already agree, so the walk stops: switching on an object
  // under an inactive parent only records activeSelf_.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now)
    scene().onActivated(*this);
  else
    scene().onDeactivated(*this);
  // A hook may have flipped the flag back; children follow the state that holds now.
  const bool holds = activeInHierarchy_;
  // The children as they stand now (a hook may re-parent them): a few are
  // copied onto the stack, so switching a small family allocates nothing.
  const std::vector<GameObject*>& current = cold_->children_;
  constexpr std::size_t kFew = 16;
  if (current.size() <= kFew) {
    std::array<GameObject*, kFew> kids;
    const std::size_t n = current.size();
    std::copy(current.begin(), current.end(), kids.begin());
    for (std::size_t i = 0; i < n; ++i) kids[i]->refreshActive(holds);
    return;
  }
  const std::vector<GameObject*> kids = current;
  for (GameObject* c : kids) c->refreshActive(holds);
}

void GameObject::attach(std::unique_ptr<Behaviour> b) {
  b->object_ = this;
  // Taken before the move empties b; it stays valid if a hook attaches more behaviours and the
  // vector grows.
  Behaviour& ref = *b;
  cold_->behaviours_.push_back(std::move(b));
  if (!built_) return;  // the build's end runs the hooks
  // Added to a live object: its hooks run at once.
  ref.created_ = true;
  ref.onCreate();
  // Tested after onCreate, which may have switched the object off. onStart is queued, not called
  // here.
  if (activeInHierarchy_) {
    ref.activated_ = true;
    ref.onActivate();
    scene().queueStart(ref);
  }
}

// As with the other components below, a second call destroys the first one, and references to it
// dangle.
Sprite& GameObject::addSprite(Sprite s) {
  return *(cold_->sprite_ = std::make_unique<Sprite>(std::move(s)));
}
TextLabel& GameObject::addLabel(TextLabel l) {
  return *(cold_->label_ = std::make_unique<TextLabel>(std::move(l)));
}
UiImage& GameObject::addImage(UiImage i) {
  return *(cold_->image_ = std::make_unique<UiImage>(std::move(i)));
}
Slider& GameObject::addSlider(Slider s) {
  return *(cold_->slider_ = std::make_unique<Slider>(std::move(s)));
}
Button& GameObject::addButton() {
  return *(cold_->button_ = std::make_unique<Button>());
}
Animator& GameObject::addAnimator(Animator a) {
  return *(cold_->animator_ = std::make_unique<Animator>(std::move(a)));
}
AudioSource& GameObject::addAudio(AudioSource a) {
  cold_->audio_ = std::make_unique<AudioSource>(std::move(a));
  scene().attachAudio(*this);
  return *cold_->audio_;
}
UiRect& GameObject::setUiRect(UiRect r) {
  return *(cold_->uiRect_ = std::make_unique<UiRect>(r));
}

// Stored before the scene is told, because attachCollider is handed only the object.
Collider& GameObject::addCollider(Collider c) {
  cold_->collider_ = std::make_unique<Collider>(std::move(c));
  scene().attachCollider(*this);
  return *cold_->collider_;
}

}  // namespace vortiga
