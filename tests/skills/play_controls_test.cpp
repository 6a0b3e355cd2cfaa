// The play field's controls do nothing while the run is halted.
#include <gtest/gtest.h>

#include <string>

#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "skill_field.h"

namespace vortiga {
namespace {

// Fault mended: skill and fast-start presses while the run is dying, halted or
// paused did start the dead run again at 2x or 10x, or ran the game behind the panel.
TEST_F(Skills, ControlsDoNothingWhileDyingHaltedOrPaused) {
  struct Case {
    const char* label;
    int character;
    const char* control;
  } controls[] = {{"speed", 2, "SkillSpeed"},
                  {"shield", 1, "SkillShield"},
                  {"allies", 3, "SkillAllies"},
                  {"shot", 0, "SkillShot"}};
  for (const Case& k : controls) {
    for (const char* when : {"dying", "halted", "paused"}) {
      test::Harness fresh;
      fresh.prefs->setInt(stored_keys::fastStartCount, 2);
      fresh.settings.set(settings_keys::playCharacter, std::to_string(k.character));
      fresh.start(2);
      ProgressBar& b = *fresh.behaviour<ProgressBar>();
      ControllerCharacter& cloud = *fresh.behaviour<ControllerCharacter>();
      b.isReady = true;
      const std::string w = when;
      if (w == "dying") {
        GameObject& toxic = fresh.scene().createObject("Toxic");
        toxic.setTag("Toxic");
        fresh.scene().finishBuild();
        fresh.step();
        cloud.onContact(toxic);
      } else if (w == "halted") {
        fresh.step();
        fresh.press("Debug");
        fresh.stepSeconds(1);
        ASSERT_TRUE(fresh.find("Again")->activeInHierarchy());
      } else {
        fresh.step();
        fresh.press("Pause");
        fresh.step();
      }
      const float scale = fresh.time().timeScale;
      fresh.press(k.control);
      if (w != "dying") fresh.press("FastStartButton");
      fresh.step();
      EXPECT_TRUE(b.isReady) << k.label << " " << when;
      EXPECT_EQ(fresh.time().timeScale, scale) << k.label << " " << when;
      EXPECT_FALSE(cloud.isImmunityCool) << k.label << " " << when;
      EXPECT_EQ(fresh.prefs->getInt(stored_keys::fastStartCount), 2) << k.label << " " << when;
    }
  }
}

}  // namespace
}  // namespace vortiga
