// Settings: the environment over settings.json over the build default.
#include "platform/services/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/services/log.h"
#include "support/harness.h"

namespace vortiga {
namespace {

TEST(Settings, TheEnvironmentWinsOverTheFileWhichWinsOverTheDefault) {
  test::TempDir dir;
  std::ofstream(dir.path() / "settings.json")
      << R"({"protected.key": "00112233445566aa", "ads.delay": 2.5, "links.site": "https://x"})";
  std::vector<std::string> lines;
  Log log;
  log.setSink([&](std::string_view l) { lines.emplace_back(l); });
  Settings s;
  s.load(dir.path() / "settings.json", log);
  ::setenv("VORTIGA_LINKS_SITE", "https://from-env", 1);
  EXPECT_EQ(s.get("protected.key", "default"), "00112233445566aa");
  EXPECT_EQ(s.get("ads.delay"), "2.5");  // numbers are read as their text
  EXPECT_EQ(s.get("links.site"), "https://from-env");
  EXPECT_EQ(s.get("missing", "default"), "default");
  s.setUseEnvironment(false);
  EXPECT_EQ(s.get("links.site"), "https://x");
  ::unsetenv("VORTIGA_LINKS_SITE");
  EXPECT_TRUE(lines.empty());

  // A damaged or absent file: one line for the damaged one, defaults for both.
  std::ofstream(dir.path() / "bad.json") << "{\"protected.key\": ";
  Settings damaged, absent;
  damaged.load(dir.path() / "bad.json", log);
  absent.load(dir.path() / "none.json", log);
  EXPECT_EQ(damaged.get("protected.key", "default"), "default");
  EXPECT_EQ(absent.get("protected.key", "default"), "default");
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace vortiga
