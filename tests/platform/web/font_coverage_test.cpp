// The page carries the game's font cut to the glyphs of its texts
// (scripts/web_font.py). Every character of every text of every language must
// be in the cut, or the page would draw boxes where the window draws letters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace {

// The code points of a UTF-8 text (the tables are checked to be UTF-8 elsewhere).
std::set<char32_t> codePoints(const std::string& s) {
  std::set<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.insert(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

void collect(const nlohmann::json& j, std::set<char32_t>& out) {
  if (j.is_string()) {
    for (char32_t c : codePoints(j.get<std::string>())) out.insert(c);
  } else if (j.is_structured()) {
    for (const auto& v : j) collect(v, out);
  }
}

int run(const std::string& command) {
  return std::system(command.c_str());
}

}  // namespace

TEST(WebFont, TheCutCoversEveryTextOfEveryLanguage) {
  const std::filesystem::path source = VORTIGA_SOURCE_DIR;
  if (run("/usr/bin/python3 -c 'import fontTools' 2>/dev/null") != 0)
    GTEST_SKIP() << "fontTools is not installed (Debian's python3-fonttools)";
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vortiga-font-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  const auto cut = dir / "font.ttf", cmap = dir / "cmap.txt";
  ASSERT_EQ(run("/usr/bin/python3 " + (source / "scripts/web_font.py").string() + " " + cut.string()),
            0);
  // The cut's own character map, as the font says it (not as the cutter meant it).
  ASSERT_EQ(run("/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
                "print('\\n'.join(str(c) for c in TTFont(sys.argv[1]).getBestCmap()))\" " +
                cut.string() + " > " + cmap.string()),
            0);
  std::set<char32_t> inFont;
  std::ifstream in(cmap);
  for (long long c; in >> c;) inFont.insert(static_cast<char32_t>(c));

  int languages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source / "assets/locale")) {
    if (entry.path().extension() != ".json") continue;
    ++languages;
    std::ifstream table(entry.path());
    std::set<char32_t> used;
    collect(nlohmann::json::parse(table), used);
    for (char32_t c : used)
      EXPECT_TRUE(inFont.count(c)) << entry.path().filename() << " uses U+" << std::hex
                                   << static_cast<unsigned>(c) << ", which the cut font lacks";
  }
  EXPECT_GE(languages, 3);
  // The cut is what makes the download small.
  EXPECT_LT(std::filesystem::file_size(cut), 200u * 1024);
  std::filesystem::remove_all(dir);
}
