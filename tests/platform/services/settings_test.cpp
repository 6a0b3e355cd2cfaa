// Settings: the environment over settings.json over the build default; only a
// bounded regular file is read, and the log says what is wrong in one.
#include "platform/services/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/services/log.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using test::Logged;
using test::writeFile;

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

TEST(SettingsFile, OnlyABoundedRegularFileIsReadAndValuesOfNoUseAreNamed) {
  test::TempDir dir;
  const auto file = dir.path() / "settings.json";
  auto loaded = [&](Logged& l) {
    Settings s;
    s.setUseEnvironment(false);
    s.load(file, l.log);
    return s.get("links.site", "default");
  };
  // Anything but a regular file of at most a MiB: defaults and one line.
  const std::function<void()> odd[] = {
      [&] { fs::create_directory(file); },
      [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },  // must not hang the start
      [&] { fs::create_symlink("/dev/zero", file); },
      [&] {
        writeFile(file, "{\"links.site\": \"x\", \"pad\": \"" + std::string(2 << 20, ' ') + "\"}");
      },
  };
  for (const auto& make : odd) {
    fs::remove_all(file);
    make();
    Logged l;
    EXPECT_EQ(loaded(l), "default");
    EXPECT_EQ(l.lines.size(), 1u);
  }
  fs::remove_all(file);
  writeFile(file, R"({"links.site": "https://x", "a": [1], "n": null, "o": {"k": 1}})");
  Logged l;
  EXPECT_EQ(loaded(l), "https://x");
  ASSERT_EQ(l.lines.size(), 3u);  // the array, the null and the object
  EXPECT_NE(l.lines[0].find("setting a "), std::string::npos) << l.lines[0];
}

TEST(SettingsFile, TheLogNamesWhatIsWrongAndWhereAndShowsKeysEscaped) {
  test::TempDir dir;
  const auto file = dir.path() / "settings.json";
  const struct {
    std::string text;
    std::string said;  // in the one line logged
  } cases[] = {
      {R"({"links.site": "x", "n": 1e400})", "a number out of range at line 1, column "},
      {"{\"links.site\": \"\xff\"}", "invalid UTF-8 at line 1, column "},
      {"{\n  \"a\": 1,\n  \"b\" 2\n}", "a syntax error at line 3, column "},
      {"[1, 2]", "valid JSON but not an object"},
      {R"({"a\u001b[31m\nb": [1]})", R"(setting a\x1b[31m\x0ab in)"},
      {R"({"a\u0000b": {}})", R"(setting a\x00b in)"},
  };
  for (const auto& c : cases) {
    writeFile(file, c.text);
    Logged l;
    Settings s;
    s.setUseEnvironment(false);
    s.load(file, l.log);
    ASSERT_EQ(l.lines.size(), 1u) << c.text;
    EXPECT_NE(l.lines[0].find(c.said), std::string::npos) << l.lines[0];
    for (char ch : l.lines[0]) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << l.lines[0];
  }
}

}  // namespace
}  // namespace vortiga
