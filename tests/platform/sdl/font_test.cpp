// Every text of every language table has its glyphs in the game's font, so
// Russian and Chinese show as letters, never as empty boxes.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/sdl/offscreen.h"
#include "platform/services/settings.h"

namespace vortiga {
namespace {

// The code points of a UTF-8 text (a broken sequence yields U+FFFD).
std::vector<char32_t> codePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

TEST(Font, CoversEveryCharacterOfEveryLanguageTable) {
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(gameFontFile().c_str(), 24);
  ASSERT_NE(font, nullptr) << gameFontFile();
  std::size_t checked = 0;
  for (const char* code : {"en", "ru", "zh-CN"}) {
    std::ifstream in(Settings::assetDir() / "locale" / (std::string(code) + ".json"));
    const auto table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object()) << code;
    for (const auto& [key, value] : table.items()) {
      ASSERT_TRUE(value.is_string()) << code << " " << key;
      for (char32_t cp : codePoints(value.get<std::string>())) {
        EXPECT_NE(cp, 0xfffdu) << code << " " << key;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
            << code << " " << key << ": U+" << std::hex << static_cast<unsigned>(cp);
        ++checked;
      }
    }
  }
  // The language pictures of the settings panel name each language in itself.
  for (char32_t cp : codePoints("English Русский 中文"))
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << static_cast<unsigned>(cp);
  EXPECT_GT(checked, 500u);
  TTF_CloseFont(font);
  TTF_Quit();
}

TEST(Font, EveryTableHasTheSameKeys) {
  std::vector<std::string> keys[3];
  int i = 0;
  for (const char* code : {"en", "ru", "zh-CN"}) {
    std::ifstream in(Settings::assetDir() / "locale" / (std::string(code) + ".json"));
    const auto table = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(table.is_object()) << code;
    for (const auto& [key, value] : table.items()) keys[i].push_back(key);
    std::sort(keys[i].begin(), keys[i].end());
    ++i;
  }
  EXPECT_EQ(keys[0], keys[1]);
  EXPECT_EQ(keys[0], keys[2]);
}

}  // namespace
}  // namespace vortiga
