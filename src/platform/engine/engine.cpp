#include "platform/engine/engine.h"

#include "platform/services/ads.h"
#include "platform/services/log.h"
#include "platform/services/network_time.h"
#include "platform/services/preferences.h"

namespace vortiga {

void SceneRegistry::add(int buildIndex, std::string name, std::function<void(Scene&)> build) {
  defs_.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneDef* SceneRegistry::find(int buildIndex) const {
  for (auto& d : defs_)
    if (d.buildIndex == buildIndex) return &d;
  return nullptr;
}

const SceneDef* SceneRegistry::find(std::string_view name) const {
  for (auto& d : defs_)
    if (d.name == name) return &d;
  return nullptr;
}

Engine::Engine(Services services, const SceneRegistry& scenes)
    : services_(services), scenes_(scenes) {}

Engine::~Engine() {
  // The scene's behaviours unsubscribe while the services still exist.
  scene_.reset();
}

void Engine::start(int buildIndex) {
  started_ = true;
  loadScene(buildIndex);
  applyPendingLoad();
}

// A request for a scene that does not exist is refused at once (and logged),
// so it cannot undo a good request made earlier in the frame.
void Engine::loadScene(int buildIndex) {
  if (!scenes_.find(buildIndex)) {
    if (services_.log)
      services_.log->info("no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pendingLoad_ = buildIndex;
  if (!started_) applyPendingLoad();
}

void Engine::loadScene(std::string_view name) {
  if (!scenes_.find(name)) {
    if (services_.log) services_.log->info("no scene named \"" + std::string(name) + "\"");
    return;
  }
  pendingLoad_ = std::string(name);
  if (!started_) applyPendingLoad();
}

void Engine::build(const SceneDef& def) {
  if (scene_) {
    scene_->unload();
    scene_.reset();
  }
  // Serials are unique in the process, so a reference kept past its scene (or
  // into another engine's) never finds an object of a later one.
  static std::uint64_t nextSerial = 1;
  scene_ = std::make_unique<Scene>(*this, def.buildIndex, def.name, nextSerial++);
  pendingPresses_.clear();  // presses were for the scene that went
  def.build(*scene_);
  scene_->finishBuild();
  if (onSceneLoaded) onSceneLoaded(*scene_);
}

void Engine::applyPendingLoad() {
  if (!pendingLoad_) return;
  auto request = std::move(*pendingLoad_);
  pendingLoad_.reset();
  const SceneDef* def = std::holds_alternative<int>(request)
                            ? scenes_.find(std::get<int>(request))
                            : scenes_.find(std::get<std::string>(request));
  if (def) build(*def);
}

bool Engine::pressControl(std::string_view name) {
  // The advertisement card's close control lies over every scene.
  if (name == Ads::kCloseControl && services_.ads && services_.ads->card()) {
    services_.ads->closeCard();
    return true;
  }
  if (!scene_) return false;
  for (GameObject* o : scene_->objects())
    if (o->name() == name && o->button() && o->activeInHierarchy()) {
      pendingPresses_.emplace_back(o);
      return true;
    }
  return false;
}

void Engine::pressControl(GameObject& button) {
  pendingPresses_.emplace_back(&button);
}

void Engine::frame(float realDelta) {
  time_.advance(realDelta);
  // The ads service runs what is due and hands its notifications over here, on
  // the main thread, by the real clock.
  if (services_.ads) services_.ads->deliver(time_.unscaledTime);
  // Network time asked in earlier frames reaches its askers here; on a fixed
  // frame the frame waits for it, so a run is the same whatever the latency.
  if (services_.networkTime) services_.networkTime->deliver(waitForNetworkTime);
  // The saves of the last moments are made to survive a power cut once they
  // are a moment old (a look at the clock every 64 frames).
  if (services_.prefs && (time_.frameCount & 63) == 0) services_.prefs->syncIfDue();
  if (!scene_) return;
  Scene& s = *scene_;
  overlay_.clear();
  s.finishBuild();
  // Controls pressed since the last frame act first, as part of this frame's input.
  if (!pendingPresses_.empty()) {
    auto presses = std::move(pendingPresses_);
    pendingPresses_.clear();
    for (auto& ref : presses) {
      GameObject* o = ref.get();
      if (o && !o->isDestroyed() && o->activeInHierarchy() && o->button()) o->button()->press();
    }
  }
  s.runStarts();
  s.runUpdates();
  s.runRoutines();
  s.runPhysics(time_.deltaTime);
  s.runDestroys();
  s.runAudio();
  applyPendingLoad();
}

}  // namespace vortiga
