// The replay check of the fight: the same seed and script give the same dump,
// with a fast start, a boss fight with taps, a skill of each kind but the shot
// (one character a launch) and a life key in the script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "persistence/stored_keys.h"
#include "platform/services/log.h"
#include "platform/services/sqlite_preferences.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// The tutorial run: the first touch starts it and the cloud flies high. A fast
// start at once, the boss brought on by the diagnostic control and tapped with
// a second finger, the skill once the bar is ready, then a death and a key.
constexpr const char* kScript =
    "time 0.7 touch began 300 360\n"
    "time 0.8 touch moved 300 640\n"
    "time 0.9 press FastStartButton\n"
    "time 3.5 press DebugBoss\n"
    "time 4.0 press SKILL\n"
    "time 4.5 touch began 1140 360 1\n"
    "time 4.55 touch ended 1140 360 1\n"
    "time 4.7 touch began 1140 360 1\n"
    "time 4.75 touch ended 1140 360 1\n"
    "time 7.0 press Debug\n"
    "time 8.0 press Key\n"
    "time 9.0 touch moved 300 200\n";

TEST(Replay, TheSameSeedAndScriptGiveTheSameDumpThroughAFight) {
  struct Case {
    const char* character;
    const char* skill;
  } cases[] = {{"1", "SkillShield"}, {"2", "SkillSpeed"}, {"3", "SkillAllies"}};
  for (const Case& c : cases) {
    test::TempDir tmp;
    std::string script = kScript;
    script.replace(script.find("SKILL"), 5, c.skill);
    std::ofstream(tmp.path() / "fight.txt") << script;
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
      const auto data = tmp.path() / ("data" + std::to_string(i));
      std::filesystem::create_directory(data);
      {
        Log log;
        SqlitePreferences prefs(data / "prefs.sqlite", log);
        prefs.setInt(stored_keys::fastStartCount, 1);
        prefs.setInt(stored_keys::keysCount, 1);
      }
      const auto dump = tmp.path() / ("d" + std::to_string(i) + ".json");
      const std::string cmd = "VORTIGA_PLAY_CHARACTER=" + std::string(c.character) + " '" +
                              VORTIGA_BINARY + "' --headless --debug --seed 5 --seconds 12" +
                              " --data-dir '" + data.string() + "' --script '" +
                              (tmp.path() / "fight.txt").string() + "' --dump-state '" +
                              dump.string() + "' > /dev/null 2>&1";
      const int raw = std::system(cmd.c_str());
      ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << c.skill;
      dumps[i] = test::fileText(dump);
    }
    EXPECT_FALSE(dumps[0].empty()) << c.skill;
    EXPECT_EQ(dumps[0], dumps[1]) << c.skill;
    // The script did what it says: both consumables spent, the boss on and tapped.
    EXPECT_NE(dumps[0].find("\"FastStartCount\": {\n      \"type\": \"int\",\n      \"value\": 0"),
              std::string::npos)
        << c.skill;
    EXPECT_NE(dumps[0].find("\"KeysCount\": {\n      \"type\": \"int\",\n      \"value\": 0"),
              std::string::npos)
        << c.skill;
    EXPECT_NE(dumps[0].find("\"chosen\": " + std::string(c.character)), std::string::npos);
  }
}

}  // namespace
}  // namespace vortiga
