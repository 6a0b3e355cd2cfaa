// Recorded runs of the game (tests/fixtures/dumps/cases.txt) give the same
// state dumps byte for byte. To record them again from a given build:
//   VORTIGA_RECORD_DUMPS=1 [VORTIGA_DUMP_BINARY=path/to/vortiga] test_app --gtest_filter='Dumps.*'
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/harness.h"
#include "support/net_servers.h"

namespace vortiga {
namespace {

// Replays headless launches of the game and compares the state each one dumps with a stored file.
// readCases turns the text file into Case values; the test gives each case a new data folder,
// seeds its preferences, builds a shell command and runs the launches in order. Launches of one
// case share the folder, so what one stores is there for the next.
const std::filesystem::path kFixtures =
    std::filesystem::path(VORTIGA_SOURCE_DIR) / "tests" / "fixtures" / "dumps";

struct Case {
  std::string name;
  std::vector<std::pair<std::string, int>> prefs;
  std::vector<std::string> launches;
  std::vector<std::pair<std::string, std::string>> env;  // settings through the environment
  bool sntp = false;  // a loopback time server answers as network.ntpServers
};

// The first word of a line picks its meaning. A setting placed before the first "case" fails its
// branch's check and ends in the last one, which reports a failure but reads on. A file that
// cannot be opened gives an empty list.
std::vector<Case> readCases() {
  std::ifstream in(kFixtures / "cases.txt");
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "case") {
      cases.emplace_back();
      words >> cases.back().name;
    } else if (word == "pref" && !cases.empty()) {
      std::string key;
      int value = 0;
      words >> key >> value;
      cases.back().prefs.emplace_back(key, value);
    } else if (word == "env" && !cases.empty()) {
      std::string key, value;
      words >> key;
      // Takes the rest of the line, so a value may hold spaces: "env KEY a b" gives "a b".
      std::getline(words >> std::ws, value);
      cases.back().env.emplace_back(key, value);
    } else if (word == "sntp" && !cases.empty()) {
      cases.back().sntp = true;
    } else if (word == "launch" && !cases.empty()) {
      std::string rest;
      // The leading space is kept on purpose: the command appends this text straight after
      // --headless, and without the space the two would run together.
      std::getline(words, rest);
      cases.back().launches.push_back(rest);
    } else {
      ADD_FAILURE() << "cases.txt: cannot read \"" << line << "\"";
    }
  }
  return cases;
}

TEST(Dumps, RecordedRunsGiveTheSameDumps) {
  const char* binaryOverride = std::getenv("VORTIGA_DUMP_BINARY");
  const std::string binary = binaryOverride && *binaryOverride ? binaryOverride : VORTIGA_BINARY;
  // Being set is enough, whatever the value: "0" also records.
  const bool record = std::getenv("VORTIGA_RECORD_DUMPS") != nullptr;
  const auto cases = readCases();
  // Without this, a missing or empty case file would pass with nothing compared.
  ASSERT_GE(cases.size(), 4u);
  for (const Case& c : cases) {
    test::TempDir tmp;
    const auto data = tmp.path() / "data";
    std::filesystem::create_directory(data);
    if (!c.prefs.empty()) {
      Log log;
      SqlitePreferences prefs(data / "prefs.sqlite", log);
      for (const auto& [key, value] : c.prefs) prefs.setInt(key, value);
    }
    // Declared outside the condition so that the server lives through all launches of the case.
    std::unique_ptr<test::SntpServer> sntp;
    std::string env;
    if (c.sntp) {
      sntp = std::make_unique<test::SntpServer>();
      env += "VORTIGA_NETWORK_NTPSERVERS='" + sntp->address() + "' ";
    }
    for (const auto& [key, value] : c.env) env += key + "='" + value + "' ";
    int n = 0;
    for (const std::string& args : c.launches) {
      // The number is the launch's place in its case, from 1, so reordering launch lines changes
      // which recording they are held against.
      const std::string name = c.name + "." + std::to_string(++n) + ".json";
      const auto out = tmp.path() / name;
      // Scripts are named relative to the fixtures folder.
      const std::string cmd = "cd '" + kFixtures.string() + "' && " + env + "'" + binary +
                              "' --headless" +
                              args + " --data-dir '" + data.string() + "' --dump-state '" +
                              out.string() + "' > /dev/null 2>&1";
      const int status = std::system(cmd.c_str());
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": " << cmd;
      const std::string dump = test::fileText(out);
      ASSERT_FALSE(dump.empty()) << name;
      if (record) {
        std::ofstream(kFixtures / name, std::ios::binary | std::ios::trunc) << dump;
        continue;
      }
      const std::string expected = test::fileText(kFixtures / name);
      ASSERT_FALSE(expected.empty()) << name << " has no recording";
      // Comparing to a bool keeps two whole dumps out of the failure message.
      EXPECT_TRUE(dump == expected) << name << " differs from its recording";
    }
  }
}

}  // namespace
}  // namespace vortiga
