#pragma once
// What the engine's tests share: a behaviour that notes each hook it hears in
// a journal, one whose hooks change their object, and a harness to build
// scenes of them in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace vortiga::test {

// What the behaviours below did, in order.
inline std::vector<std::string> journal;

class Recorder : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Recorder)
  std::string id;
  Vec3 positionAtActivation;
  std::vector<std::string> contacts;
  void onCreate() override { journal.push_back(id + ".create"); }
  void onActivate() override {
    positionAtActivation = transform().position();
    journal.push_back(id + ".activate");
  }
  void onStart() override { journal.push_back(id + ".start"); }
  void onUpdate() override { journal.push_back(id + ".update"); }
  void onDeactivate() override { journal.push_back(id + ".deactivate"); }
  void onDestroy() override { journal.push_back(id + ".destroy"); }
  void onContact(GameObject& other) override {
    contacts.push_back(other.name());
    journal.push_back(id + ".contact");
  }

  Routine Ticker(float wait, int times) {
    journal.push_back(id + ".tick0");
    for (int i = 1; i <= times; ++i) {
      co_await waitSeconds(wait);
      journal.push_back(id + ".tick" + std::to_string(i));
    }
  }
  Routine Frames() {
    for (;;) {
      co_await nextFrame();
      journal.push_back(id + ".frame");
    }
  }
  // Stops every routine of its own from inside one of them.
  Routine StopsItself() {
    co_await waitSeconds(0.1f);
    stopAllRoutines();
    journal.push_back(id + ".after-stop");
    co_await waitSeconds(0.1f);
    journal.push_back(id + ".never");
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  Recorder& add(Scene& s, const std::string& name, Vec3 at = {}, GameObject* parent = nullptr) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(at);
    auto& r = o.addBehaviour<Recorder>();
    r.id = name;
    return r;
  }
  std::vector<std::string> take() {
    auto j = journal;
    journal.clear();
    return j;
  }
  Harness h;
};

// Hooks that change the object they run on.
class Meddler : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Meddler)
  std::function<void(Meddler&)> activate, deactivate, destroy;
  void onActivate() override {
    if (activate) activate(*this);
  }
  void onDeactivate() override {
    if (deactivate) deactivate(*this);
  }
  void onDestroy() override {
    if (destroy) destroy(*this);
  }
};

using Strings = std::vector<std::string>;

}  // namespace vortiga::test
