// The device id: the machine id hashed and kept, or an id generated and kept
// in the data folder; an id file not of the game's form, and the temporary a
// killed launch left.
#include "platform/services/device_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/services/log.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using test::Logged;
using test::modeOf;
using test::writeFile;

TEST(DeviceId, HashesTheMachineIdWithoutShowingItAndKeepsThatId) {
  test::TempDir dir;
  Log log;
  const fs::path machine = dir.path() / "machine-id";
  const fs::path data = dir.path() / "data";
  writeFile(machine, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
  const std::string id = deviceId(data, log, machine);
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{64}"))) << id;
  EXPECT_EQ(id.find("3d1219c7"), std::string::npos);
  EXPECT_EQ(modeOf(data / "device-id"), 0600u);
  // Another machine id gives another hash, but a kept id stays whatever the machine id does.
  writeFile(machine, "0000000000000000000000000000000\n");
  EXPECT_NE(deviceId(dir.path() / "other", log, machine), id);
  EXPECT_EQ(deviceId(data, log, machine), id);
  EXPECT_EQ(deviceId(data, log, dir.path() / "no-such-file"), id);
}

TEST(DeviceId, AnIdFileThatCannotBeReadIsLeftAsItIs) {
  test::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data / "device-id");  // not a file: reading it fails, even as root
  writeFile(data / "device-id" / "inside", "x");
  Logged logged;
  const std::vector<std::string>& lines = logged.lines;
  const std::string id = deviceId(data, logged.log, dir.path() / "no-such-file");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_TRUE(fs::exists(data / "device-id" / "inside"));
  EXPECT_EQ(lines.size(), 1u);
}

TEST(DeviceId, WithoutAMachineIdKeepsOneGeneratedIdInTheDataDir) {
  test::TempDir dir;
  Log log;
  const fs::path data = dir.path() / "data";
  const fs::path empty = dir.path() / "empty-machine-id";
  writeFile(empty, "\n");
  const std::string id = deviceId(data, log, dir.path() / "no-such-file");
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_EQ(modeOf(data / "device-id"), 0600u);
  EXPECT_EQ(deviceId(data, log, empty), id);  // an empty machine id counts as none
  EXPECT_EQ(deviceId(data, log, dir.path() / "no-such-file"), id);

  writeFile(data / "device-id", "");  // a damaged id file gives way to a new id, kept from then on
  const std::string fresh = deviceId(data, log, dir.path() / "no-such-file");
  EXPECT_NE(fresh, id);
  EXPECT_EQ(deviceId(data, log, dir.path() / "no-such-file"), fresh);
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename(), "device-id");  // no temporary file left behind
}

TEST(DeviceIdFile, OneNotOfTheGamesFormIsKeptInUseAndNamedOnce) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  fs::create_directories(data);
  const std::string odd[] = {"not-an-id", std::string("ab\0cd", 5), "\xff\xfe\x80 id",
                             std::string(300, 'a')};
  for (const std::string& text : odd) {
    writeFile(data / "device-id", text);
    Logged l;
    const std::string id = deviceId(data, l.log, dir.path() / "none");
    EXPECT_EQ(id, text.substr(0, 256));  // as earlier launches read it
    EXPECT_EQ(l.lines.size(), 1u);
  }
  writeFile(data / "device-id", std::string(32, 'b') + "\n");
  Logged l;
  EXPECT_EQ(deviceId(data, l.log, dir.path() / "none"), std::string(32, 'b'));
  EXPECT_TRUE(l.lines.empty());

  // A FIFO in its place is not waited on.
  fs::remove(data / "device-id");
  ASSERT_EQ(::mkfifo((data / "device-id").c_str(), 0600), 0);
  EXPECT_TRUE(
      std::regex_match(deviceId(data, l.log, dir.path() / "none"), std::regex("[0-9a-f]{32}")));
}

TEST(DeviceIdFile, ATemporaryLeftByAKilledLaunchIsRemovedAtTheNextStart) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  fs::create_directories(data);
  // pid 1 is always running: its file may be in use and stays.
  for (const char* name : {"device-id.tmp-999999999", "device-id.tmp-x", "device-id.tmp-1"})
    writeFile(data / name, "half");
  Logged l;
  const std::string id = deviceId(data, l.log, dir.path() / "none");
  EXPECT_FALSE(fs::exists(data / "device-id.tmp-999999999"));
  EXPECT_FALSE(fs::exists(data / "device-id.tmp-x"));
  EXPECT_TRUE(fs::exists(data / "device-id.tmp-1"));
  EXPECT_EQ(deviceId(data, l.log, dir.path() / "none"), id);
}

}  // namespace
}  // namespace vortiga
