#pragma once
// A scene: its objects, templates, object pool, routines, physics and camera.
// The engine builds one scene at a time from its definition and runs its frames.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_time.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/services.h"

namespace vortiga {

class Engine;
struct Time;
struct Input;

class Scene {
 public:
  Scene(Engine& engine, int buildIndex, std::string name, std::uint64_t serial);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  std::uint64_t serial() const { return serial_; }
  Engine& engine() const { return engine_; }

  // The services, through the scene, so tests can swap any of them.
  Time& time() const { return *time_; }
  const Input& input() const;
  const Screen& screen() const;
  // One of each service of the list in services.h: prefs(), settings(), log()...
#define VORTIGA_SERVICE_ACCESSOR(Class, name) Class& name() const;
  VORTIGA_SERVICES(VORTIGA_SERVICE_ACCESSOR)
#undef VORTIGA_SERVICE_ACCESSOR
  Camera& camera() { return camera_; }
  const Camera& camera() const { return camera_; }
  Physics& physics() { return physics_; }
  RoutineScheduler& routines() { return routines_; }

  // --- building ---------------------------------------------------------------
  // Creates an object. Its hooks wait until the build that made it is over: the
  // scene load, or the template build of a spawn.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  const Prefab* addPrefab(std::string name, std::function<void(GameObject&)> build);
  const Prefab* findPrefab(std::string_view name) const;
  const std::deque<Prefab>& prefabs() const { return prefabs_; }

  // --- object pool ----------------------------------------------------------------
  // Takes an idle instance of the template (or builds one), places it at the
  // position and rotation (local to `parent` if given), then activates it.
  GameObject& spawn(const Prefab* prefab, Vec3 position, Quat rotation,
                    GameObject* parent = nullptr);
  // Deactivates a spawned instance and keeps it for reuse; destroys an object
  // the pool does not count as spawned (never spawned, or already recycled).
  void recycle(GameObject& object);
  std::size_t idleCount(const Prefab* prefab) const;
  std::size_t spawnedCount(const Prefab* prefab) const;

  // --- lookup ---------------------------------------------------------------------
  GameObject* find(std::string_view name) const;  // first live object with the name
  GameObject* resolve(ObjectId id) const;
  template <class T>
  T* findBehaviour() const;
  template <class T>
  std::vector<T*> findBehaviours() const;
  // Every live object, in creation order.
  std::vector<GameObject*> objects() const;
  std::size_t objectCount() const { return live_; }

  // Destroys the object and everything below it at the end of the frame.
  void destroy(GameObject& object);

  // One T of this scene, made at the first ask and destroyed with the scene:
  // what the objects of one scene share, where a static would be shared by
  // every engine of the process.
  template <class T>
  T& local();

  // --- the frame (called by the engine) -------------------------------------------------
  void finishBuild();
  void runStarts();
  void runUpdates();
  void runRoutines() { routines_.resumeDue(); }
  void runPhysics(float dt);
  void runDestroys();
  // Ends the plays of clips whose length has passed (real time).
  void runAudio();
  // Destroys every object (onDestroy for each behaviour), as on unload.
  void unload();

  // Started behaviours that update each frame, in start order (null entries
  // are gone). One whose onUpdate is the empty default leaves the list after
  // its first update.
  const std::vector<Behaviour*>& updatingBehaviours() const { return updates_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  void onActivated(GameObject& o);
  void onDeactivated(GameObject& o);
  void queueStart(Behaviour& b);
  void createHooks(GameObject& o);
  void destroyNow(GameObject& o);
  void planUpdates();
  // See Behaviour::restUntilActivityOf.
  void rest(Behaviour& b, GameObject& o);
  void wake(Behaviour& b);
  void wakeWaiters(GameObject& o);
  void syncPhysics();
  void prefetchContacts(std::size_t i) const;
  void attachCollider(GameObject& o);
  void attachAudio(GameObject& o);

  struct Slot {
    std::unique_ptr<GameObject> object;
    std::uint32_t generation = 1;
  };

  Engine& engine_;
  Time* time_;  // the engine's
  int buildIndex_;
  std::string name_;
  std::uint64_t serial_;
  Camera camera_;
  Physics physics_;
  RoutineScheduler routines_;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t live_ = 0;
  std::deque<Prefab> prefabs_;
  std::unordered_map<const Prefab*, std::vector<GameObject*>> idle_;
  std::unordered_map<const Prefab*, std::size_t> spawnedCount_;

  int buildDepth_ = 0;
  std::vector<GameObject*> pendingBuild_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<Behaviour*> updates_;
  bool updatesDirty_ = false;
  // How the update list is walked (see planUpdates): a step is one entry of
  // the list updated on its own (group 0, `begin` its index), or behaviours
  // of one group updated together, planned_[begin, end). `at` is where in
  // the list its entry or its part begins: the steps go by (at, group).
  struct UpdateStep {
    std::uint8_t group;
    std::uint32_t begin, end;
    std::uint32_t at;
  };
  std::vector<UpdateStep> plan_;
  std::vector<detail::CrowdEntry> planned_;
  bool planStale_ = true;
  bool walking_ = false;     // runUpdates is under way
  bool wokeInWalk_ = false;  // a behaviour was woken meanwhile: the walk takes it in
  // Set by a wake or an update that kept the empty default: the walk looks
  // after the step (one test a step where two would be made every time).
  bool lookAfterStep_ = false;
  std::vector<std::vector<Behaviour*>> together_;  // by group, while planning
  std::vector<GameObject*> pendingDestroy_;
  std::vector<GameObject*> colliders_;
  std::vector<GameObject*> audioSources_;
  // What runAudio() saw last: the plays anywhere, the lengths' revision, and
  // when the first clip it times may end.
  std::uint64_t audioPlaysSeen_ = 0;
  std::uint64_t audioRevisionSeen_ = 0;
  double audioDueAt_ = -1;
  std::vector<std::pair<ObjectId, ObjectId>> contacts_;
  bool unloading_ = false;
  struct Local {
    const void* type;
    std::shared_ptr<void> value;
  };
  std::vector<Local> locals_;
};

template <class T>
inline constexpr char localKey = 0;  // its address names T among the scene's locals

template <class T>
T& Scene::local() {
  for (const Local& l : locals_)
    if (l.type == &localKey<T>) return *static_cast<T*>(l.value.get());
  auto value = std::make_shared<T>();
  locals_.push_back({&localKey<T>, value});
  return *value;
}

template <class T>
T* Scene::findBehaviour() const {
  for (auto& s : slots_)
    if (s.object && !s.object->isDestroyed())
      if (T* t = s.object->getBehaviour<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::findBehaviours() const {
  std::vector<T*> out;
  for (auto& s : slots_)
    if (s.object && !s.object->isDestroyed())
      for (auto& b : s.object->behaviours())
        if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
  return out;
}

}  // namespace vortiga
