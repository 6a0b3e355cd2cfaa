#pragma once
// The menu opened with a chosen character and hat, coins, a best score and a
// level, for the tests of what the menu tells the player.
#include <gtest/gtest.h>

#include <string>

#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"

namespace vortiga {

struct MenuGuides : ::testing::Test {
  test::Harness h;
  // Character 2 and hat 10 chosen and owned, 777 coins, best 12345 at level 27.
  void open(const std::string& hats = "100000000010000000.10",
            const std::string& characters = "1010.2") {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.prefs->setInt(stored_keys::lvl, 27);
    h.prefs->setInt(stored_keys::score, 12345);
    SPlayerPrefs::SetInt(stored_keys::coins, 777);
    SPlayerPrefs::SetString(stored_keys::hats, hats);
    SPlayerPrefs::SetString(stored_keys::characters, characters);
    h.start(1);
    h.step();
  }
  std::string text(const char* name) { return h.find(name)->label()->text; }
  float alpha(const char* name) {
    GameObject* o = h.find(name);
    return o->label() ? o->label()->color.a : o->image()->color.a;
  }
};

}  // namespace vortiga
