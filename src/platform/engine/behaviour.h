#pragma once
// Behaviours: the game's logic, attached to objects. Each hook is virtual with
// an empty default and runs on the engine's main thread, one at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/slab.h"

namespace vortiga {

class Scene;

class Behaviour {
 public:
  virtual ~Behaviour();
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  // The class name as the game spells it, for the dump.
  virtual const char* typeName() const = 0;

  // When the object is built (by the scene load or by the pool), after the
  // scene or template has set every field and before anything starts. In a
  // scene load every behaviour's onCreate runs before any onActivate.
  virtual void onCreate() {}
  // Each time the object becomes active in the hierarchy, including right after
  // onCreate for an object built active. The pool places an instance before
  // activating it, so this sees the spawn position.
  virtual void onActivate() {}
  // Once, at the start of the first frame in which the object is active,
  // before its first onUpdate. Behaviours update in the order they started.
  virtual void onStart() {}
  // Once per frame while the object is active, in start order. A behaviour
  // that keeps this empty default is not asked again.
  virtual void onUpdate() { noUpdate_ = true; }
  // After the physics step, once for each new overlap with another collider.
  // Both objects of the pair are told, while both are still active.
  virtual void onContact(GameObject& other) { (void)other; }
  // Each time the object stops being active in the hierarchy; its routines are
  // stopped right after.
  virtual void onDeactivate() {}
  // When the object is destroyed (at the end of the frame) or its scene unloads.
  virtual void onDestroy() {}
  // The fields the dump shows, declared once in the class with VORTIGA_FIELDS
  // (platform/engine/fields.h); none by default.
  virtual std::span<const Field> fieldTable() const { return {}; }
  // Writes the behaviour's fields under their own names.
  void fields(FieldSink& sink) const {
    for (const Field& f : fieldTable()) f.write(*this, sink, f.name);
  }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const { return object_->transform(); }
  Scene& scene() const { return object_->scene(); }
  bool started() const { return started_; }
  std::uint64_t sceneSerial() const;

  // Runs the routine's first step at once. An inactive object starts nothing.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();
  bool isRunning(RoutineHandle handle) const;
  std::size_t routineCount() const;

  // Subscribes `Method` of this behaviour to `event`, as
  // event.subscribe(Handler::of<Method>(this)) does, and records it: what is
  // still subscribed is dropped right after the behaviour's onDestroy.
  //   subscribe<&RainEnemy::Respawn>(EventManager::AgainEvent);
  template <auto Method>
  void subscribe(Event& event);
  // Drops the subscription earlier, where the game's rules ask for it (the last
  // equal entry goes, as with event.unsubscribe).
  template <auto Method>
  void unsubscribe(Event& event);
  // How many subscriptions the behaviour holds.
  std::size_t subscriptionCount() const { return subscriptions_ ? subscriptions_->size() : 0; }

  // Behaviours are stored in the engine's slabs (platform/engine/slab.h).
  static void* operator new(std::size_t size) { return detail::slabTake(size, kAlign); }
  static void operator delete(void* p, std::size_t size) { detail::slabGive(p, size, kAlign); }

 private:
  friend class GameObject;
  friend class Scene;
  struct Subscription {
    Event* event;
    Handler handler;
  };
  template <auto Method>
  Handler handlerOf();
  void dropSubscription(Event& event, const Handler& h);
  // Unsubscribes everything recorded (the scene calls it after onDestroy).
  void dropSubscriptions();

  static constexpr std::size_t kAlign = 16;
  // What the update walk reads first, then the subscriptions, kept apart so
  // a small behaviour's own fields share its first cache line.
  GameObject* object_ = nullptr;
  bool created_ = false;
  bool activated_ = false;  // onActivate ran and onDeactivate has not yet: the two pair up
  bool started_ = false;
  bool startQueued_ = false;
  bool updating_ = false;  // in the scene's list of updates
  bool noUpdate_ = false;  // onUpdate is the empty default
  std::unique_ptr<std::vector<Subscription>> subscriptions_;  // made at the first subscribe
};

template <auto Method, class T>
Handler Handler::of(T* target) {
  return Handler{target, [](Behaviour* b) { (static_cast<T*>(b)->*Method)(); },
                 target->sceneSerial()};
}

namespace detail {
template <class M>
struct MemberOf;
template <class C>
struct MemberOf<void (C::*)()> {
  using type = C;
};
}  // namespace detail

template <auto Method>
Handler Behaviour::handlerOf() {
  using T = typename detail::MemberOf<decltype(Method)>::type;
  return Handler::of<Method>(static_cast<T*>(this));
}

template <auto Method>
void Behaviour::subscribe(Event& event) {
  const Handler h = handlerOf<Method>();
  event.subscribe(h);
  if (!subscriptions_) subscriptions_ = std::make_unique<std::vector<Subscription>>();
  subscriptions_->push_back({&event, h});
}

template <auto Method>
void Behaviour::unsubscribe(Event& event) {
  dropSubscription(event, handlerOf<Method>());
}

// A behaviour's held reference to its own position: fetched from its object on
// the first read and kept from then on.
class HeldPosition {
 public:
  Transform& of(const Behaviour& b) {
    if (!held_) held_ = &b.transform();
    return *held_;
  }

 private:
  Transform* held_ = nullptr;
};

// Declares the class name of a behaviour for the dump.
#define VORTIGA_BEHAVIOUR(Name)           \
  const char* typeName() const override { \
    return #Name;                         \
  }

}  // namespace vortiga
