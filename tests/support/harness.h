#pragma once
// The test harness: boots a scene on the headless backend with a temp data
// dir and a seed, steps frames, injects input, finds objects and behaviours.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/headless/headless.h"
#include "platform/headless/offline_services.h"
#include "platform/services/sqlite_preferences.h"
#include "scenes/boot.h"

namespace vortiga::test {

// A fresh temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Counts the raises of one event for as long as its object lives (with its
// scene at the latest).
class RaiseCounter : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(RaiseCounter)
  int count = 0;
  void Count() { ++count; }
};

// The game booted on in-memory services and a preferences file in `dir`. Each
// harness boots its own game: the bus, the class-wide values and the protected
// store's configuration are its own while it lives, and come back as they were
// when it goes, so harnesses nest.
class Harness : public OfflineServices {
 public:
  // With `dir` empty a temporary one is made. The registry starts as the game's scenes.
  explicit Harness(std::uint64_t seed = 1, std::filesystem::path dir = {});
  ~Harness();

  // Reopens the services and the engine on the same data dir, as a new launch would.
  void relaunch();
  // Ends the game as quitting does: the scene unloads with the engine.
  void close();
  // Starts at a scene (the game's registry unless a test registered its own).
  void start(int buildIndex);
  void step(int frames = 1);
  void stepSeconds(double realSeconds);
  // Runs frames until `pred` holds or `maxFrames` pass; returns whether it held.
  template <class F>
  bool stepUntil(F pred, int maxFrames = 6000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      step();
    }
    return pred();
  }

  // Input for the next frame.
  void touchBegin(float x, float y, int finger = 0) { touches.begin(finger, {x, y}); }
  void touchMove(float x, float y, int finger = 0) { touches.move(finger, {x, y}); }
  void touchEnd(float x, float y, int finger = 0) { touches.end(finger, {x, y}); }
  void tilt(float x) { engine->input().acceleration = {x, 0, 0}; }
  bool press(const std::string& control) { return engine->pressControl(control); }

  Scene& scene() { return *engine->scene(); }
  GameObject* find(const std::string& name) { return scene().find(name); }
  // An object named and tagged `tag`, built into the running scene (a hazard or friend to touch).
  GameObject& tagged(const char* tag) {
    GameObject& o = scene().createObject(tag);
    o.setTag(tag);
    scene().finishBuild();
    return o;
  }
  template <class T>
  T* behaviour() {
    return scene().findBehaviour<T>();
  }
  Time& time() { return engine->time(); }
  // A counter of `event`'s raises in the current scene.
  RaiseCounter& countRaises(Event& event) {
    auto& c = scene().createObject("RaiseCounter").addBehaviour<RaiseCounter>();
    c.subscribe<&RaiseCounter::Count>(event);
    return c;
  }

  std::filesystem::path dir;
  std::unique_ptr<TempDir> temp;
  SceneRegistry registry;
  std::unique_ptr<SqlitePreferences> prefs;
  std::unique_ptr<Boot> boot;
  Engine* engine = nullptr;  // the boot's
  TouchTracker touches;
  std::vector<std::string> logLines;

 private:
  void open();
  std::uint64_t seed_;
};

}  // namespace vortiga::test
