// The character chosen in the gallery (or by the tester) is the one on the
// play field, with its own skill button.
#include <gtest/gtest.h>

#include <string>

#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "skills/skill_field.h"

namespace vortiga {
namespace {

TEST_F(Skills, TheChosenCharacterShowsItsOwnButtonOnly) {
  const char* buttons[] = {"SkillShot", "SkillShield", "SkillSpeed", "SkillAllies"};
  struct Case {
    const char* setting;  // null: none
    const char* stored;   // null: none
    int shown;
    bool debug = true;  // the tester's setting counts only with the diagnostic controls,
                        // which the harness turns on
  } cases[] = {{nullptr, nullptr, 0},  {"2", nullptr, 2},        {"3", "1100.1", 3},
               {nullptr, "1100.1", 1}, {"7", "1001.3", 3},       {"x", nullptr, 0},
               {nullptr, "1000.9", 0}, {"2", nullptr, 0, false}, {"3", "1100.1", 1, false}};
  for (const Case& k : cases) {
    test::Harness fresh;
    if (!k.debug) fresh.settings.set(settings_keys::debugControls, "0");
    if (k.setting) fresh.settings.set(settings_keys::playCharacter, k.setting);
    if (k.stored) SPlayerPrefs::SetString(stored_keys::characters, k.stored);
    fresh.start(2);
    fresh.step();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(fresh.find(buttons[i])->activeInHierarchy(), i == k.shown)
          << (k.setting ? k.setting : "-") << "/" << (k.stored ? k.stored : "-") << " "
          << buttons[i];
      EXPECT_EQ(fresh.find("Character" + std::to_string(i))->activeInHierarchy(), i == k.shown);
    }
  }
}

}  // namespace
}  // namespace vortiga
