// The game names stored keys through the constants of stored_keys.h: no file
// of src/ hands a key's text to the preferences store or to SPlayerPrefs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vortiga {
namespace {

TEST(StoredKeys, NoFileWritesAKeysText) {
  const std::regex literalKey(
      R"(\b(get|set|has|delete|Get|Set|Has|Delete)(Int|Float|String|Key)\s*\(\s*")");
  const auto src = std::filesystem::path(VORTIGA_SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      EXPECT_FALSE(std::regex_search(line, literalKey))
          << std::filesystem::relative(entry.path(), src).string() << ":" << n << ": " << line;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace vortiga
