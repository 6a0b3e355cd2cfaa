// The progress backup on the settings panel: Back up keeps the progress, and
// Restore asks before the backup replaces it.
#include <gtest/gtest.h>

#include "persistence/stored_keys.h"
#include "support/harness.h"
#if VORTIGA_HAS_SDL
#include "platform/sdl/pointer_input.h"
#endif

namespace vortiga {
namespace {

// Presses the settings panel's backup controls in a running menu and compares the stored score and
// key count before and after. SetUp runs before each test, so all start from score 500, 2 keys and
// Settings open. Each press is followed by a step, and shown then reads the result from the scene,
// giving false for an object that is absent as well as for one that is hidden.
struct Backup : ::testing::Test {
  test::Harness h;
  void SetUp() override {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.prefs->setInt(stored_keys::score, 500);
    h.prefs->setInt(stored_keys::keysCount, 2);
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Settings"));
    h.step();
  }
  bool shown(const char* name) {
    GameObject* o = h.find(name);
    return o && o->activeInHierarchy();
  }
  // A failed ASSERT_TRUE returns from this helper only: the step is skipped, but the calling test
  // goes on to its next line.
  void press(const char* control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
};

TEST_F(Backup, RestoreAsksFirstAndNoLeavesTheProgressAsItIs) {
  EXPECT_FALSE(shown("BackupDone"));
  press("Backup");
  EXPECT_TRUE(shown("BackupDone"));
  EXPECT_FALSE(h.secure.get(stored_keys::backupRecord).empty());
  h.prefs->setInt(stored_keys::score, 900);  // progress made after the backup
  h.prefs->setInt(stored_keys::keysCount, 0);

  EXPECT_FALSE(shown("RestoreConfirm"));
  press("Restore");
  EXPECT_TRUE(shown("RestoreConfirm"));
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), 900);  // asking changes nothing
  press("RestoreConfirmClose");
  EXPECT_FALSE(shown("RestoreConfirm"));
  EXPECT_TRUE(shown("SettingsPanel"));
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), 900);

  press("Restore");
  // Build index 1 is the same before and after, so only a changed serial can tell a reopened menu
  // from the old one.
  const auto serial = h.scene().serial();
  press("RestoreYes");
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), 500);
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 2);
  EXPECT_NE(h.scene().serial(), serial);  // the menu opened anew
  EXPECT_EQ(h.scene().buildIndex(), 1);
}

TEST_F(Backup, WithoutABackupYesChangesNothingAndTheMenuStays) {
  press("Restore");
  const auto serial = h.scene().serial();
  press("RestoreYes");
  EXPECT_EQ(h.prefs->getInt(stored_keys::score), 500);
  EXPECT_EQ(h.scene().serial(), serial);
  EXPECT_FALSE(shown("RestoreConfirm"));
}

#if VORTIGA_HAS_SDL
TEST_F(Backup, TheBackKeyAnswersNoBeforeItClosesThePanel) {
  press("Restore");
  EXPECT_TRUE(pressBack(*h.engine));
  h.step();
  EXPECT_FALSE(shown("RestoreConfirm"));
  EXPECT_TRUE(shown("SettingsPanel"));
  // The first back took away only the question, so a second is needed to close the panel.
  EXPECT_TRUE(pressBack(*h.engine));
  h.step();
  EXPECT_FALSE(shown("SettingsPanel"));
}
#endif

}  // namespace
}  // namespace vortiga
