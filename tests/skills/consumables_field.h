#pragma once
// The play field opened with a number of fast-start charges and life keys in
// store, for the tests of the two consumables.
#include <gtest/gtest.h>

#include "persistence/stored_keys.h"
#include "skills/key.h"
#include "skills/skill_fast_start.h"
#include "support/harness.h"

namespace vortiga {

class Consumables : public ::testing::Test {
 protected:
  void open(int fastStarts, int keys) {
    h.prefs->setInt(stored_keys::fastStartCount, fastStarts);
    h.prefs->setInt(stored_keys::keysCount, keys);
    h.start(2);
    h.step();
    fast = h.behaviour<skillFastStart>();
    key = h.behaviour<Key>();
  }
  bool shown(const char* name) { return h.find(name)->activeInHierarchy(); }
  void press(const char* control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
  void die() {
    h.press("Debug");
    h.stepSeconds(1);
  }
  test::Harness h;
  skillFastStart* fast = nullptr;
  Key* key = nullptr;
};

}  // namespace vortiga
