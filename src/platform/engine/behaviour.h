#pragma once
// Behaviours: the game's logic, attached to objects. Each hook is virtual with
// an empty default and runs on the engine's main thread, one at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_time.h"
#include "platform/engine/object.h"
#include "platform/engine/prefetch.h"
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
  virtual void onUpdate();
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

  // Takes the behaviour off the update walk until `o` becomes active or
  // inactive in the hierarchy (or is destroyed), or the behaviour's own object
  // is activated again. One that has work only while a piece of the scene
  // shows (the death buttons, a boss) then costs the frames in between
  // nothing, where it would look every frame and find nothing to do. It keeps
  // its place in the start order: woken during the walk, it is still updated
  // in that frame if its turn has not come. Call it only where the update
  // would do nothing until that change; a behaviour updated together with its
  // crowd (see Together) does not rest.
  void restUntilActivityOf(GameObject& o);
  bool resting() const { return resting_; }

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
  template <class T>
  friend void detail::groupUpdates(T& behaviour);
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
  bool updating_ = false;      // in the scene's list of updates
  bool noUpdate_ = false;      // onUpdate is the empty default
  bool resting_ = false;       // off the walk until woken (restUntilActivityOf)
  std::uint8_t together_ = 0;  // its class's group of updates together; 0 for none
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

// --- updates together ---------------------------------------------------------------
// A class of behaviours whose onUpdate moves its own object and does nothing
// else may have a crowd of them updated together. It declares
//     static void updateTogether(Together<Enemy> crowd);
// which does for each behaviour of `crowd` (those of active objects), in
// order, what its onUpdate does.
// "Nothing else": the update reads its own fields, its own object, the clock
// and what only the updates of other classes write; it writes its own fields
// and its own object's transform; it destroys, spawns, switches, subscribes
// and starts nothing. The scene's walk takes each run of such behaviours that
// lie next to each other in the update list and hands it over class by
// class, in start order within each class: as none of them reads what another
// writes, the results are those of calling each onUpdate in turn. A crowd of
// a thousand drops costs a call per class and frame rather than a virtual
// call each, and the clock is read once for all of them. A subclass that has
// an onUpdate of its own is updated one by one, as any other class.
namespace detail {
// How far ahead a crowd's walk asks for the behaviours it will update; the
// list it walks ends with as many empty entries.
inline constexpr std::size_t kUpdateAhead = 64;
// An update list longer than this asks ahead: what a shorter one reads stays
// in the cache from one frame to the next, and the hints would only cost.
inline constexpr std::size_t kUpdatesInCache = 2048;
// A behaviour of a crowd beside its object: the walk reads the object's flags,
// and asks for the object ahead, without going through the behaviour first.
struct CrowdEntry {
  Behaviour* behaviour;
  GameObject* object;
};
}  // namespace detail

template <class T>
class Together {
 public:
  // `items` ends with detail::kUpdateAhead empty entries past `count`; with
  // `ahead` the walk asks for what it reads that far ahead.
  Together(const detail::CrowdEntry* items, std::size_t count, Scene& scene, const Time& time,
           bool ahead)
      : items_(items), count_(count), scene_(scene), time_(time), ahead_(ahead) {}
  // Walks the crowd's behaviours whose objects are active (and not destroyed).
  class iterator {
   public:
    iterator(const detail::CrowdEntry* at, const detail::CrowdEntry* end, bool ahead)
        : at_(at), end_(end), ahead_(ahead) {
      skip();
    }
    T& operator*() const { return static_cast<T&>(*at_->behaviour); }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    void skip() {
      for (; at_ != end_; ++at_) {
        // What a later step reads (the empty entries past the end ask for
        // nothing: a hint never faults).
        if (ahead_) {
          prefetch(at_[detail::kUpdateAhead].behaviour);
          prefetch(at_[detail::kUpdateAhead].object);
        }
        const GameObject& o = *at_->object;
        if (o.activeInHierarchy() && !o.isDestroyed()) return;
      }
    }
    const detail::CrowdEntry* at_;
    const detail::CrowdEntry* end_;
    bool ahead_;
  };
  iterator begin() const { return iterator(items_, items_ + count_, ahead_); }
  iterator end() const { return iterator(items_ + count_, items_ + count_, false); }
  // Every behaviour of a crowd is in this scene, and reads this clock.
  Scene& scene() const { return scene_; }
  const Time& time() const { return time_; }

 private:
  const detail::CrowdEntry* items_;
  std::size_t count_;
  Scene& scene_;
  const Time& time_;
  bool ahead_;
};

namespace detail {
// How the scene hands a crowd of one group over: the class's updateTogether.
using UpdateTogether = void (*)(const CrowdEntry* items, std::size_t count, Scene& scene,
                                const Time& time, bool ahead);
// The groups by number (0 is none), as they were first used in the process.
inline constexpr std::size_t kMostGroups = 255;
std::uint8_t addUpdateGroup(UpdateTogether run);
UpdateTogether updateGroup(std::uint8_t group);
std::size_t updateGroupCount();

template <class C>
struct TogetherClass;
template <class C>
struct TogetherClass<void (*)(Together<C>)> {
  using type = C;
};

// The group of class C, made at the first behaviour of it.
template <class C>
std::uint8_t updateGroupOf() {
  static const std::uint8_t group = addUpdateGroup(
      [](const CrowdEntry* items, std::size_t count, Scene& scene, const Time& time, bool ahead) {
        C::updateTogether(Together<C>(items, count, scene, time, ahead));
      });
  return group;
}

template <class T>
void groupUpdates(T& behaviour) {
  if constexpr (requires { &T::updateTogether; }) {
    using C = typename TogetherClass<decltype(&T::updateTogether)>::type;
    // The class that says how its crowd updates must be the one whose onUpdate this is.
    if constexpr (std::is_same_v<decltype(&T::onUpdate), void (C::*)()>)
      behaviour.together_ = updateGroupOf<C>();
  }
}
}  // namespace detail

// A behaviour's held reference to its own position. Its object is its
// transform (the object's first bytes), so the behaviour's pointer to its
// object already holds it: nothing to fetch once and keep.
class HeldPosition {
 public:
  Transform& of(const Behaviour& b) const { return b.transform(); }
};

// Declares the class name of a behaviour for the dump.
#define VORTIGA_BEHAVIOUR(Name)           \
  const char* typeName() const override { \
    return #Name;                         \
  }

}  // namespace vortiga
