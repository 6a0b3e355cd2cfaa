#pragma once
// The play field opened with a character in play, for the tests of its skills,
// its charge bar and its controls.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/settings_keys.h"
#include "player/controller_character.h"
#include "presentation/progress_bar.h"
#include "support/harness.h"

namespace vortiga {

class Skills : public ::testing::Test {
 protected:
  // Opens the play field with `character` in play; the spawners are stopped so
  // nothing but the test touches the cloud.
  void open(int character = 0) {
    h.settings.set(settings_keys::playCharacter, std::to_string(character));
    h.start(2);
    h.step();
    c = h.behaviour<ControllerCharacter>();
    bar = h.behaviour<ProgressBar>();
  }
  void fill() {
    ASSERT_TRUE(h.stepUntil([&] { return bar->isReady; }, 700));
  }
  bool active(const char* name) { return h.find(name) && h.find(name)->activeInHierarchy(); }
  // Presses the control and runs the frame that takes the press.
  void press(const char* control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
  std::size_t bolts() { return h.scene().spawnedCount(h.scene().findPrefab("FriendlyLightning")); }
  GameObject& tagged(const char* tag) { return h.tagged(tag); }
  test::Harness h;
  ControllerCharacter* c = nullptr;
  ProgressBar* bar = nullptr;
};

}  // namespace vortiga
