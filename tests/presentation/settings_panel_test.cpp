// The settings panel on the menu: arrows, pictures, sliders and Save, and the
// language applied at every scene start.
#include "presentation/settings_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "persistence/stored_keys.h"
#include "platform/services/localization.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// The locale variables as a test sets them, put back afterwards.
class SystemLanguage {
 public:
  // Clears all three variables before setting LANG, since a leftover LC_ALL or LC_MESSAGES from
  // the machine running the tests would take precedence over it. With a null `lang` all three stay
  // unset.
  explicit SystemLanguage(const char* lang) {
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(v);
      // The value is copied into a string because getenv's pointer may not outlive the unsetenv
      // below; nullopt keeps "not set" apart from "set to empty", so the destructor can restore
      // either.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    if (lang) setenv("LANG", lang, 1);
  }
  ~SystemLanguage() {
    for (auto& [v, old] : saved_) {
      if (old)
        setenv(v, old->c_str(), 1);
      else
        unsetenv(v);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct Settings : ::testing::Test {
  // Declared before `h`, so the locale is English before the harness is built and is put back only
  // after the harness is gone.
  SystemLanguage english{"en_GB.UTF-8"};
  test::Harness h;
  // Filled by open() and tied to the scene it opened: the tests don't read it after a loadScene()
  // or relaunch().
  SettingsPanel* panel = nullptr;

  void SetUp() override { h.prefs->setInt(stored_keys::isFirstRun, 0); }
  // Opens the menu and the panel; the panel starts in the frame after.
  void open() {
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Settings"));
    h.step(2);
    panel = h.behaviour<SettingsPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->started());
  }
  // Looks at the object's own active flag, not its parents', and counts an object that isn't found
  // as not shown.
  bool shown(const char* name) {
    GameObject* o = h.find(name);
    return o && o->activeSelf();
  }
  // Runs one frame after the press so that the caller's checks see its effect. It returns void
  // because ASSERT_TRUE returns from the enclosing function without a value.
  void press(const char* control) {
    ASSERT_TRUE(h.press(control)) << control;
    h.step();
  }
  std::string language() { return h.localization->language(); }
};

TEST_F(Settings, LanguageArrowsWrapAndSwitchTheLabelsAtOnce) {
  open();
  EXPECT_EQ(panel->stateLanguage, 0);
  EXPECT_EQ(h.find("SettingsTitle")->label()->text, "Settings");
  struct Step {
    const char* control;
    int index;
    const char* code;
    const char* picture;
    const char* title;
  } steps[] = {
      {"SettingsLanguageLeft", 2, "zh-CN", "LanguageChinese", "设置"},    // 0 -> 2
      {"SettingsLanguageRight", 0, "en", "LanguageEnglish", "Settings"},  // 2 -> 0
      {"SettingsLanguageRight", 1, "ru", "LanguageRussian", "Настройки"},
      {"SettingsLanguageRight", 2, "zh-CN", "LanguageChinese", "设置"},
  };
  // The rows run on one panel, so each index follows from the row before: left from 0 wraps to 2,
  // right from 2 wraps to 0, then 1 and 2.
  for (const Step& s : steps) {
    press(s.control);
    EXPECT_EQ(panel->stateLanguage, s.index) << s.control;
    EXPECT_EQ(language(), s.code);
    // All three pictures are checked in each row, so a picture left on from the previous language
    // fails too.
    for (const char* p : {"LanguageEnglish", "LanguageRussian", "LanguageChinese"})
      EXPECT_EQ(shown(p), std::string(p) == s.picture) << p;
    EXPECT_EQ(h.find("SettingsTitle")->label()->text, s.title);
    // Compares two truths: the menu's own Play label reads "Play" exactly when the language is
    // English. This covers a label outside the panel without listing its translations.
    EXPECT_EQ(h.find("Play")->label()->text == "Play", std::string(s.code) == "en");
  }
  // Not saved: the next scene start brings the stored (here: the system's) language back.
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::language));
  // The language is zh-CN at this point, so "en" afterwards can only come from the scene start.
  h.engine->loadScene(1);
  h.step(2);
  EXPECT_EQ(language(), "en");
  // Saved: it stays.
  ASSERT_TRUE(h.press("Settings"));
  h.step(2);
  // One step right from English is index 1. The store keeps the name "Russian", while localization
  // reports the code "ru".
  press("SettingsLanguageRight");
  press("SettingsSave");
  EXPECT_EQ(h.prefs->getString(stored_keys::language), "Russian");
  EXPECT_FALSE(shown("SettingsPanel"));  // Save closes the panel
  // A different scene from the menu, to show that the saved language doesn't depend on the
  // settings panel being opened.
  h.engine->loadScene(2);
  h.step(2);
  EXPECT_EQ(language(), "ru");
}

// A stored 2 is read as state 1, and Save writes the state rather than the old number, so the
// store ends up holding 1.
TEST_F(Settings, ControlArrowsStopAtTheEndsAndAnyNonZeroStoredTypeIsTilt) {
  h.prefs->setInt(stored_keys::settingsId, 2);
  open();
  EXPECT_EQ(panel->stateSettingsControl, 1);
  EXPECT_TRUE(shown("ControlTilt"));
  EXPECT_FALSE(shown("ControlSwipe"));
  press("SettingsControlRight");
  EXPECT_EQ(panel->stateSettingsControl, 1);
  press("SettingsSave");
  EXPECT_EQ(h.prefs->getInt(stored_keys::settingsId), 1);  // still tilt
  ASSERT_TRUE(h.press("Settings"));
  h.step();
  // From state 1 the first press reaches 0 and the second must leave it there, neither going to -1
  // nor wrapping to 1.
  for (int i = 0; i < 2; ++i) press("SettingsControlLeft");
  EXPECT_EQ(panel->stateSettingsControl, 0);
  EXPECT_TRUE(shown("ControlSwipe"));
  EXPECT_FALSE(shown("ControlTilt"));
  press("SettingsSave");
  EXPECT_EQ(h.prefs->getInt(stored_keys::settingsId), 0);
}

// Values outside 0 to 1 go to the nearest end: 3 becomes 1 and -1 becomes 0. NaN compares false
// with both bounds, so an ordinary clamp would let it through; here it must come out as 1.
TEST_F(Settings, TheStoredMusicVolumeShowsOnTheSliderAndThePlayerHeldInItsRange) {
  struct Case {
    float stored;
    float shown;
  } cases[] = {{0.25f, 0.25f}, {3.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 1.0f}};
  for (const Case& c : cases) {
    // Each case needs its own game, because the volume has to be stored before the scene starts.
    // The fixture's `h` stays unstarted underneath.
    test::Harness fresh;
    fresh.prefs->setInt(stored_keys::isFirstRun, 0);
    fresh.prefs->setFloat(stored_keys::musicVolume, c.stored);
    fresh.start(1);
    fresh.step();
    GameObject* music = fresh.find("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_FLOAT_EQ(music->audio()->volume, c.shown) << c.stored;  // the menu's music player
    ASSERT_TRUE(fresh.press("Settings"));
    fresh.step(2);
    EXPECT_FLOAT_EQ(fresh.find("SettingsMusic")->slider()->value(), c.shown) << c.stored;
    // Checked again because setting up the slider must not send a different volume back to the
    // player.
    EXPECT_FLOAT_EQ(music->audio()->volume, c.shown) << c.stored;
  }
}

TEST_F(Settings, SlidersSetTheVolumesAndOnlyTheMusicVolumeIsStored) {
  open();
  EXPECT_FLOAT_EQ(h.find("SettingsSound")->slider()->value(), 1.0f);
  h.find("SettingsSound")->slider()->setValue(0.4f);
  h.find("SettingsMusic")->slider()->setValue(0.3f);
  // No frame is run between moving the sliders and these checks: the volumes change within
  // setValue() itself.
  EXPECT_FLOAT_EQ(h.engine->listenerVolume, 0.4f);
  EXPECT_FLOAT_EQ(h.find("Music")->audio()->volume, 0.3f);
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::musicVolume));
  press("SettingsSave");
  EXPECT_FLOAT_EQ(h.prefs->getFloat(stored_keys::musicVolume), 0.3f);
  // The sound volume lasts as long as the process: a new one starts at full volume.
  h.relaunch();
  h.start(1);
  h.step();
  ASSERT_TRUE(h.press("Settings"));
  h.step(2);
  // The sound was left at 0.4 and comes back as 1, while the saved 0.3 for music survives the
  // relaunch.
  EXPECT_FLOAT_EQ(h.engine->listenerVolume, 1.0f);
  EXPECT_FLOAT_EQ(h.find("SettingsSound")->slider()->value(), 1.0f);
  EXPECT_FLOAT_EQ(h.find("SettingsMusic")->slider()->value(), 0.3f);
}

TEST_F(Settings, ReducedMotionActsAtOnceAndReturnsWithEverySceneOnceSaved) {
  open();
  EXPECT_FALSE(h.engine->reducedMotion);
  EXPECT_FALSE(shown("ReducedMotionCheck"));
  press("SettingsReducedMotion");
  // The engine's flag is already on before Save; saving matters only for the relaunch below.
  EXPECT_TRUE(h.engine->reducedMotion);
  EXPECT_TRUE(shown("ReducedMotionCheck"));
  press("SettingsSave");
  EXPECT_EQ(h.prefs->getInt(stored_keys::reducedMotion), 1);
  h.relaunch();
  h.start(0);
  h.step();
  EXPECT_TRUE(h.engine->reducedMotion);
}

// A Chinese system still starts in English, although the panel offers Chinese. These are plain
// TESTs because the Settings fixture would set an English locale and build a harness first.
TEST(SettingsLanguage, ARussianSystemGivesRussianFromTheSplashOnUntilAnotherIsSaved) {
  struct Case {
    const char* lang;
    const char* code;
    int index;
  } cases[] = {{"ru_RU.UTF-8", "ru", 1}, {"zh_CN.UTF-8", "en", 0}, {nullptr, "en", 0}};
  for (const Case& c : cases) {
    // Must come before the harness, as in the fixture, so that the game starts under this locale.
    SystemLanguage system(c.lang);
    test::Harness h;
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.start(0);
    h.step();
    EXPECT_EQ(h.localization->language(), c.code) << (c.lang ? c.lang : "none");
    ASSERT_TRUE(h.stepUntil([&] { return h.scene().buildIndex() == 1; }, 120));
    h.step();
    ASSERT_TRUE(h.press("Settings"));
    h.step(2);
    EXPECT_EQ(h.behaviour<SettingsPanel>()->stateLanguage, c.index);
    // Opening the panel doesn't store the detected language, so the system's choice isn't mistaken
    // for a saved one.
    EXPECT_FALSE(h.prefs->hasKey(stored_keys::language));
  }
}

// The system is Russian on purpose: "en" then proves that an unknown stored name means English and
// doesn't fall back to the system's language.
TEST(SettingsLanguage, AStoredNameOutsideTheTableIsEnglish) {
  SystemLanguage system("ru_RU.UTF-8");
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.prefs->setString(stored_keys::language, "Klingon");
  h.start(1);
  h.step();
  EXPECT_EQ(h.localization->language(), "en");
  ASSERT_TRUE(h.press("Settings"));
  h.step(2);
  EXPECT_EQ(h.behaviour<SettingsPanel>()->stateLanguage, 0);
}

}  // namespace
}  // namespace vortiga
