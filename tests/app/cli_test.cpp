// The command line, run as a player or a script would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support/harness.h"

namespace vortiga {
namespace {

struct Result {
  int status;
  std::string err;
};

// Runs through the shell, so args must bring its own quotes around paths. The error output goes by
// way of a file in dir, which must exist; the status is -1 when the shell ended other than by
// exiting.
Result run(const std::string& args, const std::filesystem::path& dir) {
  const auto errFile = dir / "stderr.txt";
  const std::string cmd =
      std::string(VORTIGA_BINARY) + " " + args + " 2> '" + errFile.string() + "' > /dev/null";
  const int raw = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  std::filesystem::remove(errFile);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pairs each bad command line with a text its error must contain. The refusal has to come before
// the first write, so the data folder must still be missing after every run.
TEST(CommandLine, BadInputEndsWithStatusTwoAndWritesNothing) {
  test::TempDir tmp;
  // Only named here, never created: if it exists after a run, the game made it.
  const auto data = tmp.path() / "data";
  { std::ofstream(tmp.path() / "bad.txt") << "frame 1 touch began 1 2\nframe 2 fly away\n"; }
  const std::string dd = " --data-dir '" + data.string() + "'";
  struct Case {
    std::string args, mention;
  } cases[] = {
      {"--headless --bogus" + dd, "--bogus"},
      {"--headless --seconds abc" + dd, "--seconds"},
      {"--headless --frames" + dd, "--frames"},
      {"--headless --script '" + (tmp.path() / "bad.txt").string() + "'" + dd, "line 2"},
      {"--headless --script /nonexistent/script.txt" + dd, "script"},
      {"--headless --data-dir '" + (tmp.path() / "bad.txt").string() + "'", "not a directory"},
      {"--screenshot x.png --seconds 3" + dd, "--after"},
      {"--screenshot x.png --dump-state d.json" + dd, "--dump-state"},
  };
  for (auto& c : cases) {
    const Result r = run(c.args, tmp.path());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data)) << c.args;
  }
  EXPECT_EQ(run("--help", tmp.path()).status, 0);
}

// Both launches share one data folder, so the second finds what the first stored. In the dumps,
// scene 2 is the play field and scene 1 the menu.
TEST(CommandLine, TheFirstLaunchPlaysTheTutorialAndTheSecondShowsTheMenu) {
  test::TempDir tmp;
  const std::string base =
      "--headless --seconds 1 --data-dir '" + tmp.path().string() + "' --dump-state ";
  ASSERT_EQ(run(base + "'" + (tmp.path() / "one.json").string() + "'", tmp.path()).status, 0);
  ASSERT_EQ(run(base + "'" + (tmp.path() / "two.json").string() + "'", tmp.path()).status, 0);
  const std::string one = slurp(tmp.path() / "one.json"), two = slurp(tmp.path() / "two.json");
  EXPECT_NE(one.find("\"scene\": 2"), std::string::npos);
  EXPECT_NE(one.find("\"isFirstRun\": true"), std::string::npos);
  EXPECT_NE(two.find("\"scene\": 1"), std::string::npos);
}

TEST(CommandLine, TheSameSeedAndScriptGiveTheSameDump) {
  test::TempDir tmp;
  {
    // Frame and time lines are mixed on purpose of coverage: a drag from frame 5 to 1 s, a death
    // at 3 s and a restart at 4 s, which leaves 4 of the 8 seconds for the second run.
    std::ofstream(tmp.path() / "play.txt") << "frame 5 touch began 300 360\n"
                                              "frame 6 touch moved 300 600\n"
                                              "time 1 touch ended 300 600\n"
                                              "time 3 press Debug\n"
                                              "time 4 press Again\n";
  }
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    // A folder for each run, because stored values left by the first would change the start of the
    // second.
    const auto dir = tmp.path() / ("run" + std::to_string(i));
    const auto dump = tmp.path() / ("d" + std::to_string(i) + ".json");
    ASSERT_EQ(run("--headless --debug --seed 7 --seconds 8 --data-dir '" + dir.string() + "' --script '" +
                      (tmp.path() / "play.txt").string() + "' --dump-state '" + dump.string() + "'",
                  tmp.path())
                  .status,
              0);
    dumps[i] = slurp(dump);
  }
  // Two unreadable dumps would compare equal, so an empty one is ruled out first.
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
}  // namespace vortiga
