// Localized text: the tables, the language-changed notification and the
// scenes' labels that follow it.
#include "platform/services/localization.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/engine/localized_text.h"
#include "presentation/language.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

TEST(Localization, TablesMissingKeysAndDamagedFiles) {
  test::TempDir dir;
  std::ofstream(dir.path() / "en.json") << R"({"Play":"Play","Odd":7})";
  std::ofstream(dir.path() / "xx.json") << "[not an object";
  std::vector<std::string> lines;
  Log log;
  log.setSink([&](std::string_view l) { lines.emplace_back(l); });
  Localization l(dir.path(), log);
  int told = 0;
  const int token = l.subscribe([&] { ++told; });
  l.changeLanguage("en");
  EXPECT_EQ(l.text("Play"), "Play");
  EXPECT_EQ(l.text("Odd"), "Odd");  // not a text: reads as its key
  EXPECT_EQ(l.text("Missing"), "Missing");
  EXPECT_TRUE(lines.empty());
  for (const char* code : {"xx", "ru"}) {  // damaged, absent
    l.changeLanguage(code);
    EXPECT_EQ(l.language(), code);
    EXPECT_EQ(l.text("Play"), "Play") << code;
  }
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(told, 3);
  l.unsubscribe(token);
  l.changeLanguage("en");
  EXPECT_EQ(told, 3);
}

TEST(Localization, ATableThatCannotBeReadGivesTheEnglishTextsWithOneLine) {
  test::TempDir dir;
  std::ofstream(dir.path() / "en.json") << R"j({"Play":"Play (en)"})j";
  std::filesystem::create_directory(dir.path() / "ru.json");
  ASSERT_EQ(::mkfifo((dir.path() / "zh-CN.json").c_str(), 0600), 0);  // must not hang
  std::ofstream(dir.path() / "xx.json") << std::string(5 << 20, ' ');
  std::ofstream(dir.path() / "yy.json") << "{\"Play\": 1e400}";
  test::Logged logged;
  std::vector<std::string>& lines = logged.lines;
  Localization l(dir.path(), logged.log);
  for (const char* code : {"ru", "zh-CN", "xx", "yy", "missing"}) {
    lines.clear();
    l.changeLanguage(code);
    EXPECT_EQ(l.text("Play"), "Play (en)") << code;
    EXPECT_EQ(lines.size(), 1u) << code;
  }
  EXPECT_NE(lines.empty() ? std::string::npos : lines[0].find("English"), std::string::npos);
  std::filesystem::remove(dir.path() / "en.json");
  std::filesystem::create_directory(dir.path() / "en.json");  // English itself: the keys
  lines.clear();
  l.changeLanguage("en");
  EXPECT_EQ(l.text("Play"), "Play");
  EXPECT_EQ(lines.size(), 1u);
}

TEST(Localization, SceneLabelsFollowTheLanguageAndLetGoWhenTheSceneGoes) {
  test::Harness h;
  h.prefs->setString("language", "Russian");
  h.prefs->setInt("is_first_run", 0);
  h.start(1);
  h.step();
  TextLabel* play = h.find("Play")->label();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->text, "Играть");
  Language::ChangeLanguage(h.scene(), "zh-CN");
  EXPECT_EQ(play->text, "开始");
  Language::ChangeLanguage(h.scene(), "en");
  EXPECT_EQ(play->text, "Play");
  // A key the tables do not have keeps the text the scene gave the label.
  GameObject& odd = h.scene().createObject("Odd");
  TextLabel built;
  built.text = "As built";
  odd.addLabel(built);
  odd.addBehaviour<LocalizedText>().key = "NoSuchKey";
  h.step();
  Language::ChangeLanguage(h.scene(), "ru");
  EXPECT_EQ(odd.label()->text, "As built");
  // The play field's labels, hidden ones too, once they show.
  h.engine->loadScene(2);
  h.step(2);
  ASSERT_EQ(h.scene().buildIndex(), 2);
  Language::ChangeLanguage(h.scene(),
                           "ru");  // the menu's labels are gone: nothing of theirs is called
  ASSERT_TRUE(h.press("Debug"));
  h.stepSeconds(1);
  ASSERT_TRUE(h.find("Again")->activeInHierarchy());
  EXPECT_EQ(h.find("Again")->label()->text, "Ещё раз");
}

}  // namespace
}  // namespace vortiga
