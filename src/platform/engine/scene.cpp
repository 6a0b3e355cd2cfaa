#include "platform/engine/scene.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/prefetch.h"
#include "platform/engine/ref.h"
#include "platform/services/log.h"
#include "platform/services/preferences.h"

namespace vortiga {

Scene::Scene(Engine& engine, int buildIndex, std::string name, std::uint64_t serial)
    : engine_(engine),
      time_(&engine.time()),
      buildIndex_(buildIndex),
      name_(std::move(name)),
      serial_(serial),
      physics_(*this),
      routines_(&engine.time().time, &engine.time().frameCount) {
  contacts_.reserve(256);
}

Scene::~Scene() {
  unload();
}

const Input& Scene::input() const {
  return engine_.input();
}
const Screen& Scene::screen() const {
  return engine_.screen();
}
#define VORTIGA_SERVICE_ACCESSOR(Class, name) \
  Class& Scene::name() const {                \
    return *engine_.services().name;          \
  }
VORTIGA_SERVICES(VORTIGA_SERVICE_ACCESSOR)
#undef VORTIGA_SERVICE_ACCESSOR

// --- building -------------------------------------------------------------------

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    // The slot freed last is reused first; its generation was already raised when its former
    // object went.
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object =
      std::make_unique<GameObject>(*this, ObjectId{index, slot.generation}, std::move(name));
  GameObject& o = *slot.object;
  ++live_;
  if (parent) o.transform().setParent(parent, false);
  // Its hooks run when the build that made it ends; an object made by hand
  // outside any build gets them at the start of the next frame.
  pendingBuild_.push_back(&o);
  return o;
}

const Prefab* Scene::addPrefab(std::string name, std::function<void(GameObject&)> build) {
  // A deque does not move its elements on push_back, so the returned pointer stays valid and can
  // serve as the key of the pool maps.
  prefabs_.push_back(Prefab{std::move(name), std::move(build)});
  return &prefabs_.back();
}

const Prefab* Scene::findPrefab(std::string_view name) const {
  for (auto& p : prefabs_)
    if (p.name == name) return &p;
  return nullptr;
}

void Scene::finishBuild() {
  // All onCreate first (in creation order), then activation of what is active.
  while (!pendingBuild_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(pendingBuild_);
    for (GameObject* o : batch) {
      o->built_ = true;
      for (std::size_t i = 0; i < o->cold_->behaviours_.size(); ++i) {
        Behaviour& b = *o->cold_->behaviours_[i];
        if (b.created_) continue;
        b.created_ = true;
        b.onCreate();
      }
    }
    for (GameObject* o : batch)
      if (!o->destroyed_) o->refreshActive(o->parentChainActive());
  }
}

void Scene::attachCollider(GameObject& o) {
  if (o.physicsBody_ >= 0) physics_.destroyBody(o.physicsBody_);
  const Vec3 p = o.transform().position();
  o.physicsBody_ = physics_.createBody(o.id(), *o.cold_->collider_, p,
                                       o.transform().rotation().angleZ(), o.activeInHierarchy_);
  physics_.follow(o.physicsBody_, &o.transform());
  if (!o.cold_->listedCollider_) {
    o.cold_->listedCollider_ = true;
    colliders_.push_back(&o);
  }
}

void Scene::attachAudio(GameObject& o) {
  if (!o.cold_->listedAudio_) {
    o.cold_->listedAudio_ = true;
    audioSources_.push_back(&o);
    audioDueAt_ = -1;  // looked at in the next frame
  }
}

void Scene::runAudio() {
  const double now = engine_.time().unscaledTime;
  const std::uint64_t revision = engine_.clipLengthsRevision();
  // Most frames nothing was played, no length is new and no clip timed here
  // comes to its end: nothing would change.
  if (AudioSource::playsAnywhere == audioPlaysSeen_ && revision == audioRevisionSeen_ &&
      now < audioDueAt_)
    return;
  audioPlaysSeen_ = AudioSource::playsAnywhere;
  audioRevisionSeen_ = revision;
  audioDueAt_ = std::numeric_limits<double>::infinity();
  for (GameObject* o : audioSources_) {
    AudioSource& a = *o->cold_->audio_;
    if (a.plays != a.seenPlays) {
      a.seenPlays = a.plays;
      a.startedAt = now;
      a.playing = true;
    }
    if (!a.playing || a.loop) continue;
    if (a.lengthRevision != revision || a.lengthOf != a.clip) {
      a.lengthOf = a.clip;
      a.length = engine_.clipLength(a.clip);
      a.lengthRevision = revision;
    }
    const double length = a.length;
    if (length <= 0) continue;
    if (now - a.startedAt >= length)
      a.playing = false;
    else  // looked at again from a moment before its end, where the test above decides
      audioDueAt_ = std::min(audioDueAt_, a.startedAt + length - 1e-3);
  }
}

// --- activation -----------------------------------------------------------------

void Scene::onActivated(GameObject& o) {
  wakeWaiters(o);
  for (const auto& b : o.cold_->behaviours_) wake(*b);
  if (o.physicsBody_ >= 0) {
    physics_.setPose(o.physicsBody_, o.transform().position(), o.transform().rotation());
    physics_.setEnabled(o.physicsBody_, true);
  }
  if (o.cold_->audio_ && o.cold_->audio_->playOnAwake) o.cold_->audio_->play();
  for (std::size_t i = 0; i < o.cold_->behaviours_.size(); ++i) {
    Behaviour& b = *o.cold_->behaviours_[i];
    // One added by an earlier hook of this pass has been told already.
    if (!b.created_ || b.activated_) continue;
    b.activated_ = true;
    b.onActivate();
    queueStart(b);
    if (!o.activeInHierarchy_) return;
  }
}

void Scene::onDeactivated(GameObject& o) {
  wakeWaiters(o);
  if (o.physicsBody_ >= 0) physics_.setEnabled(o.physicsBody_, false);
  for (std::size_t i = 0; i < o.cold_->behaviours_.size(); ++i) {
    Behaviour& b = *o.cold_->behaviours_[i];
    if (!b.created_) continue;
    // Every routine stops; only what was told of the activation hears of its end.
    routines_.stopAll(&b);
    if (b.activated_) {
      b.activated_ = false;
      b.onDeactivate();
    }
    // A hook switched the object back on: that activation has told the rest.
    if (o.activeInHierarchy_) return;
  }
}

void Scene::queueStart(Behaviour& b) {
  // One queue entry at a time, and none once started: an instance reused from the pool gets
  // onActivate again but no second onStart.
  if (b.started_ || b.startQueued_) return;
  b.startQueued_ = true;
  pendingStarts_.push_back(&b);
}

// --- pool -----------------------------------------------------------------------

GameObject& Scene::spawn(const Prefab* prefab, Vec3 position, Quat rotation, GameObject* parent) {
  GameObject* o = nullptr;
  auto& idle = idle_[prefab];
  while (!idle.empty() && !o) {
    o = idle.back();
    idle.pop_back();
    if (o->destroyed_) o = nullptr;
  }
  if (!o) {
    ++buildDepth_;
    o = &createObject(prefab->name);
    o->cold_->prefab_ = prefab;
    prefab->build(*o);
    o->activeSelf_ = false;  // placed first, activated below
    --buildDepth_;
    if (buildDepth_ == 0) finishBuild();
  }
  o->transform().setParent(parent, false);
  if (parent) {
    o->transform().setLocalPosition(position);
    o->transform().setLocalRotation(rotation);
  } else {
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
  }
  o->cold_->spawned_ = true;
  ++spawnedCount_[prefab];
  o->setActive(true);
  return *o;
}

void Scene::recycle(GameObject& o) {
  if (!o.cold_->spawned_ || o.destroyed_ || !o.cold_->prefab_) {
    destroy(o);
    return;
  }
  o.cold_->spawned_ = false;
  --spawnedCount_[o.cold_->prefab_];
  o.setActive(false);
  if (o.transform().parent()) o.transform().setParent(nullptr, true);
  idle_[o.cold_->prefab_].push_back(&o);
}

std::size_t Scene::idleCount(const Prefab* prefab) const {
  auto it = idle_.find(prefab);
  if (it == idle_.end()) return 0;
  // Instances marked destroyed stay in the idle list until the end of the frame, so they are left
  // out here.
  return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                [](GameObject* o) { return !o->destroyed_; }));
}

std::size_t Scene::spawnedCount(const Prefab* prefab) const {
  // Looks up without inserting. An instance destroyed this frame still counts until destroyNow
  // runs.
  auto it = spawnedCount_.find(prefab);
  return it == spawnedCount_.end() ? 0 : it->second;
}

// --- lookup ---------------------------------------------------------------------

GameObject* Scene::find(std::string_view name) const {
  // Inactive objects are found too; only destroyed ones are passed over.
  for (auto& s : slots_)
    if (s.object && !s.object->destroyed_ && s.object->name() == name) return s.object.get();
  return nullptr;
}

GameObject* Scene::resolve(ObjectId id) const {
  if (id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  // The generation tells apart objects that used the same slot: once slot 3 is freed at generation
  // 1, id {3, 1} gives null and the next object there is {3, 2}. An object marked destroyed still
  // resolves until it is freed.
  if (!s.object || s.generation != id.generation) return nullptr;
  return s.object.get();
}

std::vector<GameObject*> Scene::objects() const {
  std::vector<GameObject*> out;
  out.reserve(live_);
  for (auto& s : slots_)
    if (s.object && !s.object->destroyed_) out.push_back(s.object.get());
  return out;
}

// --- destruction ----------------------------------------------------------------

void Scene::destroy(GameObject& o) {
  // A second call does nothing, so an object is queued, and later freed, only once.
  if (o.destroyed_) return;
  // Children first, so each is gone before its parent.
  auto kids = o.transform().children();
  for (GameObject* c : kids) destroy(*c);
  o.destroyed_ = true;
  // Gone for the rest of the frame already: it makes no more contacts.
  if (o.physicsBody_ >= 0) physics_.setEnabled(o.physicsBody_, false);
  pendingDestroy_.push_back(&o);
}

void Scene::destroyNow(GameObject& o) {
  if (o.activeInHierarchy_) {
    o.activeSelf_ = false;
    o.activeInHierarchy_ = false;
    onDeactivated(o);
  }
  wakeWaiters(o);
  for (auto& b : o.cold_->behaviours_) {
    if (b->created_) b->onDestroy();
    b->dropSubscriptions();
    routines_.stopAll(b.get());
    if (b->updating_) {
      b->updating_ = false;
      auto it = std::find(updates_.begin(), updates_.end(), b.get());
      if (it != updates_.end()) {
        *it = nullptr;
        updatesDirty_ = true;
        planStale_ = true;
      }
    }
    if (b->startQueued_)
      std::replace(pendingStarts_.begin(), pendingStarts_.end(), b.get(),
                   static_cast<Behaviour*>(nullptr));
  }
  if (o.cold_->prefab_ && !o.cold_->spawned_) {
    auto& idle = idle_[o.cold_->prefab_];
    std::erase(idle, &o);
  } else if (o.cold_->prefab_ && o.cold_->spawned_) {
    --spawnedCount_[o.cold_->prefab_];
  }
  if (o.physicsBody_ >= 0) {
    physics_.destroyBody(o.physicsBody_);
    o.physicsBody_ = -1;
    std::erase(colliders_, &o);
  }
  if (o.cold_->audio_) std::erase(audioSources_, &o);
  if (GameObject* p = o.transform().parent()) std::erase(p->cold_->children_, &o);
  for (GameObject* c : o.cold_->children_) {
    c->transform().parent_ = nullptr;
    // At the root now: its body is placed as it moves, from where it is.
    if (c->physicsBody_ >= 0) physics_.follow(c->physicsBody_, &c->transform());
  }
  Slot& slot = slots_[o.id().index];
  ++slot.generation;
  freeSlots_.push_back(o.id().index);
  --live_;
  slot.object.reset();
}

void Scene::runDestroys() {
  for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) destroyNow(*pendingDestroy_[i]);
  pendingDestroy_.clear();
  if (updatesDirty_) {
    std::erase(updates_, nullptr);
    updatesDirty_ = false;
    planStale_ = true;
  }
}

void Scene::unload() {
  if (unloading_) return;
  unloading_ = true;
  // Every object is disabled, then destroyed, in creation order. A hook may
  // still make objects (an effect on the way out): the loops go by index, as
  // the slots may grow, and what is made now is destroyed with the rest.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    GameObject* o = slots_[i].object.get();
    if (!o || !o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = false;
    onDeactivated(*o);
  }
  {
    // What the destruction hooks store on the way out (the run's progress when
    // the play field closes) is kept together, or after a crash not at all.
    std::optional<Preferences::Transaction> saves;
    if (Preferences* p = engine_.services().prefs) saves.emplace(*p);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      GameObject* o = slots_[i].object.get();
      if (!o) continue;
      for (std::size_t k = 0; k < o->cold_->behaviours_.size(); ++k) {
        Behaviour* b = o->cold_->behaviours_[k].get();
        if (b->created_) b->onDestroy();
        b->dropSubscriptions();
        routines_.stopAll(b);
      }
    }
    if (saves) saves->commit();
  }
  updates_.clear();
  planStale_ = true;
  pendingStarts_.clear();
  pendingDestroy_.clear();
  pendingBuild_.clear();
  // The objects go below: no body follows them any longer.
  for (GameObject* o : colliders_) physics_.follow(o->physicsBody_, nullptr);
  colliders_.clear();
  audioSources_.clear();
  idle_.clear();
  // Break parent links so objects can go in any order.
  for (auto& s : slots_)
    if (s.object) {
      s.object->transform().parent_ = nullptr;
      s.object->cold_->children_.clear();
    }
  slots_.clear();
  live_ = 0;
}

// --- the frame ------------------------------------------------------------------

void Scene::runStarts() {
  // Starts queued while this runs (objects activated by another start) run too.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i];
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || b->object_->destroyed_ || !b->object_->activeInHierarchy_) continue;
    b->started_ = true;
    b->updating_ = true;
    updates_.push_back(b);
    planStale_ = true;
    b->onStart();
  }
  pendingStarts_.clear();
}

namespace {
// Contacts: how far ahead the callbacks' objects are asked for, and how many
// make a crowd of them (a crowd of objects is larger than the caches, and
// each contact reads objects that it only names).
constexpr std::size_t kContactAhead = 32;
constexpr std::size_t kFewContacts = 16;
}  // namespace

void Scene::runUpdates() {
  if (planStale_) planUpdates();
  // The lists the plan points into keep their size while the walk goes (see
  // planUpdates): where they are is read here, not again after every update,
  // which the compiler would have to assume might have moved them.
  Behaviour** const entries = updates_.data();
  const detail::CrowdEntry* planned = planned_.data();
  const Time& time = *time_;
  const bool ahead = updates_.size() > detail::kUpdatesInCache;
  walking_ = true;
  struct Walked {
    bool& walking;
    ~Walked() { walking = false; }
  } walked{walking_};
  const UpdateStep* step = plan_.data();
  const UpdateStep* end = step + plan_.size();
  lookAfterStep_ = false;
  while (step != end) {
    const UpdateStep& now = *step++;
    Behaviour* updated = nullptr;
    if (now.group) {
      detail::updateGroup(now.group)(planned + now.begin, now.end - now.begin, *this, time, ahead);
    } else if (Behaviour* const b = entries[now.begin];
               b && b->object_->activeInHierarchy_ && !b->object_->destroyed_) {
      updated = b;
      b->onUpdate();
    }
    if (!lookAfterStep_) continue;
    lookAfterStep_ = false;
    // The empty default says so: the behaviour has nothing to do in a frame.
    // The entry may have gone meanwhile (an update can destroy what it updates).
    if (updated && updated->noUpdate_ && entries[now.begin] == updated) {
      entries[now.begin] = nullptr;
      updated->updating_ = false;
      updatesDirty_ = true;
      planStale_ = true;
    }
    if (!wokeInWalk_) continue;
    // A resting behaviour was woken: planned again, the walk goes on with the
    // steps after this one, the woken among them.
    wokeInWalk_ = false;
    const UpdateStep done = now;
    planUpdates();
    planned = planned_.data();
    step = plan_.data();
    end = step + plan_.size();
    while (step != end && (step->at < done.at || (step->at == done.at && step->group <= done.group)))
      ++step;
  }
}

void Scene::rest(Behaviour& b, GameObject& o) {
  if (b.together_ || b.resting_ || !b.updating_ || &o.scene() != this || o.destroyed_) return;
  b.resting_ = true;
  planStale_ = true;
  const std::uint32_t handle = b.object_->cold_->handle_;
  auto& waiters = o.cold_->waiters_;
  for (const auto& w : waiters)
    if (w.behaviour == &b && w.handle == handle) return;
  waiters.push_back({&b, handle, detail::handleGeneration(handle)});
}

void Scene::wake(Behaviour& b) {
  if (!b.resting_) return;
  b.resting_ = false;
  planStale_ = true;
  if (walking_) wokeInWalk_ = lookAfterStep_ = true;
}

void Scene::wakeWaiters(GameObject& o) {
  if (o.cold_->waiters_.empty()) return;
  const auto waiters = std::move(o.cold_->waiters_);
  o.cold_->waiters_.clear();
  for (const auto& w : waiters)
    if (detail::handleGeneration(w.handle) == w.generation) wake(*w.behaviour);
}

// The walk of the update list, made again when the list changes (a start, an
// entry gone, a behaviour resting or woken): each behaviour updated one by one
// is a step of its own (none for one that rests); each
// run of behaviours updated together (see Together) that lie next to each
// other in the list is cut into parts of a few hundred, so that what a part's
// classes read of it is still in the cache when the next class reads its
// share, and each part is a step for each of its classes, its behaviours in
// start order. No update changes the list's size while the walk goes (the
// starts come before it, and what goes is taken out after it).
void Scene::planUpdates() {
  constexpr std::size_t kPart = 256;
  planStale_ = false;
  plan_.clear();
  planned_.clear();
  if (together_.size() < detail::updateGroupCount()) together_.resize(detail::updateGroupCount());
  const std::size_t n = updates_.size();
  for (std::size_t i = 0; i < n;) {
    const Behaviour* first = updates_[i];
    if (!first || !first->together_) {
      const auto at = static_cast<std::uint32_t>(i);
      if (first && !first->resting_) plan_.push_back({0, at, 0, at});
      ++i;
      continue;
    }
    const auto at = static_cast<std::uint32_t>(i);
    for (std::size_t taken = 0; i < n && taken < kPart; ++i) {
      Behaviour* b = updates_[i];
      if (!b) continue;
      if (!b->together_) break;
      together_[b->together_].push_back(b);
      ++taken;
    }
    for (std::size_t g = 1; g < together_.size(); ++g) {
      std::vector<Behaviour*>& part = together_[g];
      if (part.empty()) continue;
      const auto begin = static_cast<std::uint32_t>(planned_.size());
      for (Behaviour* b : part) planned_.push_back({b, b->object_});
      plan_.push_back(
          {static_cast<std::uint8_t>(g), begin, static_cast<std::uint32_t>(planned_.size()), at});
      part.clear();
    }
  }
  // What a crowd's walk asks for ahead of its last ones: nothing.
  planned_.insert(planned_.end(), detail::kUpdateAhead, detail::CrowdEntry{nullptr, nullptr});
}

void Scene::syncPhysics() {
  // Each collider's body follows its object's transform (see attachCollider).
  physics_.followTransforms();
}

void Scene::prefetchContacts(std::size_t i) const {
  const std::size_t n = contacts_.size();
  auto both = [&](std::size_t k, auto&& ask) {
    if (k >= n) return;
    ask(contacts_[k].first);
    ask(contacts_[k].second);
  };
  both(i + kContactAhead, [&](ObjectId id) {
    if (id.index < slots_.size()) prefetch(&slots_[id.index]);
  });
  both(i + kContactAhead * 3 / 4, [&](ObjectId id) {
    if (const GameObject* o = resolve(id)) prefetch(o);
  });
  both(i + kContactAhead / 2, [&](ObjectId id) {
    if (const GameObject* o = resolve(id)) prefetchLines(o->cold_.get(), sizeof(GameObject::Cold));
  });
  both(i + kContactAhead / 4, [&](ObjectId id) {
    if (const GameObject* o = resolve(id)) prefetch(o->cold_->behaviours_.data());
  });
  both(i + kContactAhead / 8, [&](ObjectId id) {
    if (const GameObject* o = resolve(id))
      for (const auto& b : o->cold_->behaviours_) prefetch(b.get());
  });
}

void Scene::runPhysics(float dt) {
  syncPhysics();
  contacts_.clear();
  physics_.step(dt, contacts_);
  // A crowd's contacts are with objects that lie far apart: what the callbacks
  // will read of each is asked for a few contacts ahead, a level at a time
  // (its slot, the object, the part kept apart, the list of its behaviours,
  // the behaviours), each level from what the one before brought. Nothing is
  // destroyed before the frame's end, so what is looked up ahead is what the
  // contact finds.
  const bool ahead = contacts_.size() > kFewContacts;
  for (std::size_t i = 0; i < contacts_.size(); ++i) {
    if (ahead) prefetchContacts(i);
    GameObject* a = resolve(contacts_[i].first);
    GameObject* b = resolve(contacts_[i].second);
    if (!a || !b) continue;
    auto tell = [](GameObject* self, GameObject* other) {
      for (std::size_t k = 0; k < self->cold_->behaviours_.size(); ++k) {
        if (!self->activeInHierarchy_ || !other->activeInHierarchy_ || self->destroyed_ ||
            other->destroyed_)
          return;
        Behaviour& h = *self->cold_->behaviours_[k];
        if (h.created_) h.onContact(*other);
      }
    };
    tell(a, b);
    tell(b, a);
  }
}

}  // namespace vortiga
