// The settings table: code names settings through its constants, the README
// describes each of them, and the time servers no setting names are blanked.
#include "platform/services/settings_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/services/settings.h"
#include "support/files.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;

// Holds the table of settings, the sources and the README to one another, then checks which
// settings the blanking touches. The prefixes of the table's own keys make up the pattern run over
// the sources, so a setting of a new group is looked for without a change here. The README is then
// searched for each key of the same table.
TEST(SettingsKeys, NoFileWritesASettingsTextAndTheReadmeNamesEachOne) {
  std::set<std::string> groups, keys;
  for (const SettingKey& k : settings_keys::all()) {
    EXPECT_TRUE(keys.emplace(k.key).second) << k.key << " twice";
    groups.emplace(k.key.substr(0, k.key.find('.')));
  }
  std::string alternatives;
  for (const std::string& g : groups) alternatives += (alternatives.empty() ? "" : "|") + g;
  // With the groups ads and links the pattern is "(ads|links)\.[A-Za-z]+", quotes included: it
  // finds a literal that is a whole key, not a longer text with a key somewhere inside.
  const std::regex literal("\"(" + alternatives + R"()\.[A-Za-z]+")");
  const auto src = fs::path(VORTIGA_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    if (entry.path().stem() == "settings_keys") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const auto code = line.substr(0, line.find("//"));
      EXPECT_FALSE(std::regex_search(code, literal))
          << fs::relative(entry.path(), src).string() << ":" << n << ": " << line;
    }
  }
  // A walk that found no sources would pass the loop above without checking a thing.
  EXPECT_GT(files, 50);

  const std::string readme = test::fileText(fs::path(VORTIGA_SOURCE_DIR) / "README.md");
  for (const SettingKey& k : settings_keys::all()) {
    std::string environment = "VORTIGA_";
    // links.site gives VORTIGA_LINKS_SITE.
    for (const char c : k.key) environment += c == '.' ? '_' : static_cast<char>(std::toupper(c));
    // As `key`, `key=value` or the environment's name.
    const std::regex named("`" +
                           std::regex_replace(std::string(k.key), std::regex(R"(\.)"), R"(\.)") +
                           "[`=]|" + environment);
    EXPECT_TRUE(std::regex_search(readme, named))
        << k.key << " (" << k.what << ") is not in the README";
  }
}

TEST(SettingsKeys, OnlyTheTimeServersNoSettingNamesAreBlanked) {
  Settings settings;
  // A variable set on the machine running the test must not answer for the table.
  settings.setUseEnvironment(false);
  settings.set(settings_keys::ntpServers, "127.0.0.1:1230");
  settings_keys::blankUnnamedTimeServers(settings);
  EXPECT_EQ(settings.find(settings_keys::ntpServers), "127.0.0.1:1230");
  EXPECT_EQ(settings.find(settings_keys::daytimeServer), "");
  EXPECT_EQ(settings.find(settings_keys::timePage), "");
  // Blanked means set to the empty string; a setting left alone has no value at all.
  EXPECT_EQ(settings.find(settings_keys::adsLoadSeconds), std::nullopt);
}

}  // namespace
}  // namespace vortiga
