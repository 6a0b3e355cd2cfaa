// The settings panel: control type and language with their arrows and
// pictures, the sound and music sliders, less motion, Save; and the progress
// backup with a restore that asks first.
#include "persistence/icloud.h"
#include "presentation/settings_guide.h"
#include "presentation/settings_panel.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {
constexpr float kCaptionX = -330, kArrowL = -110, kPictureX = 70, kArrowR = 250;
// The rows stand closer than a fingertip, so their hit areas are laid out
// here (reference pixels; at least 86 each way, none over another): the two
// rows of arrows meet at y 114; the sliders are reached in their middle,
// between the arrows' columns and between Less motion and Save, the sound
// slider below the language's picture, the two meeting at y -40; Less motion
// and Save meet Back up and Restore at y -160.
constexpr float kHit = kLeastHit;
UiRect arrowHit(UiRect r, float dy) {
  return ui::withHit(r, kHit, kHit, 0, dy);
}

// A picture of a choice: a plate with its name.
GameObject& picture(Scene& s, const ui::Panel& p, const std::string& name, float y,
                    const std::string& text) {
  GameObject& o =
      p.adopt(ui::image(s, name, ui::rect(0.5f, 0.5f, kPictureX, y, 240, 64, ui::kPanelContent),
                        "button_small", {0.55f, 0.7f, 1, 0.9f}));
  TextLabel l;
  l.text = text;
  l.fontSize = 30;
  l.color = {0.1f, 0.15f, 0.3f, 1};
  o.addLabel(std::move(l));
  return o;
}

GameObject& caption(Scene& s, const ui::Panel& p, const std::string& name, float y,
                    const std::string& key) {
  GameObject& o = ui::localized(
      ui::label(s, name, ui::rect(0.5f, 0.5f, kCaptionX, y, 260, 56, ui::kPanelContent), key, 32),
      key);
  o.label()->align = TextAlign::Right;
  return p.adopt(o);
}

GameObject& control(Scene& s, const ui::Panel& p, const std::string& name, UiRect r,
                    const std::string& text, const std::string& art = "button_small") {
  r.order = ui::kPanelControl;
  return p.adopt(ui::button(s, name, r, text, art));
}

GameObject& slider(Scene& s, const ui::Panel& p, const std::string& name, float y, float hitBottom,
                   ui::Binding onChange) {
  GameObject& o = s.createObject(name);
  // The middle of the slider, x -60 to 100, and 86 high from `hitBottom`.
  o.setUiRect(ui::withHit(ui::rect(0.5f, 0.5f, kPictureX, y, 380, 26, ui::kPanelControl), 160, kHit,
                          20 - kPictureX, hitBottom + kHit / 2 - y));
  Slider sl;
  sl.minValue = 0;
  sl.maxValue = 1;
  sl.onValueChanged.push_back([onChange = std::move(onChange)](float) { onChange(); });
  o.addSlider(std::move(sl));
  return p.adopt(o);
}
struct Arrows {
  GameObject& left;
  GameObject& right;
};

// Control type: swipe or tilt, between its arrows.
Arrows buildControlChoice(Scene& s, const ui::Panel& p, SettingsPanel& settings) {
  caption(s, p, "ControlCaption", 150, "Control");
  GameObject& left = control(s, p, "SettingsControlLeft",
                             arrowHit(ui::rect(0.5f, 0.5f, kArrowL, 150, 64, 64), 7), "<");
  GameObject& right = control(s, p, "SettingsControlRight",
                              arrowHit(ui::rect(0.5f, 0.5f, kArrowR, 150, 64, 64), 7), ">");
  GameObject& swipe = ui::localized(picture(s, p, "ControlSwipe", 150, "Swipe"), "Swipe");
  GameObject& tilt = ui::localized(picture(s, p, "ControlTilt", 150, "Tilt"), "Tilt");
  tilt.setActive(false);  // authored: swipe shown
  settings.settingsImagesControl = {swipe, tilt};
  ui::bind(left, ui::call<&SettingsPanel::LeftControl>(settings));
  ui::bind(right, ui::call<&SettingsPanel::RightControl>(settings));
  return {left, right};
}

// Language: each picture names its language in that language.
void buildLanguageChoice(Scene& s, const ui::Panel& p, SettingsPanel& settings) {
  caption(s, p, "LanguageCaption", 78, "Language");
  GameObject& left = control(s, p, "SettingsLanguageLeft",
                             arrowHit(ui::rect(0.5f, 0.5f, kArrowL, 78, 64, 64), -7), "<");
  GameObject& right = control(s, p, "SettingsLanguageRight",
                              arrowHit(ui::rect(0.5f, 0.5f, kArrowR, 78, 64, 64), -7), ">");
  const char* names[] = {"English", "Русский", "中文"};
  const char* objects[] = {"LanguageEnglish", "LanguageRussian", "LanguageChinese"};
  for (int i = 0; i < 3; ++i) {
    GameObject& o = picture(s, p, objects[i], 78, names[i]);
    o.setActive(i == 0);
    settings.languagesImages.emplace_back(o);
  }
  ui::bind(left, ui::call<&SettingsPanel::LeftLanguage>(settings));
  ui::bind(right, ui::call<&SettingsPanel::RightLanguage>(settings));
}

// The two volumes; the music's slider acts on the menu's music player.
void buildVolumes(Scene& s, const ui::Panel& p, SettingsPanel& settings, GameObject* music) {
  caption(s, p, "SoundCaption", 10, "Sound");
  settings.sliderSound = slider(s, p, "SettingsSound", 10, -40,
                                ui::call<&SettingsPanel::OnValueChangeSliderSound>(settings));
  caption(s, p, "MusicCaption", -52, "Music");
  settings.sliderMusic = slider(s, p, "SettingsMusic", -52, -126,
                                ui::call<&SettingsPanel::OnValueChangeSliderMusic>(settings));
  settings.musicAudio = music;
}

// Less motion (no camera shake, no hit flash), and Save, which stores the
// choices and closes the panel.
void buildMotionAndSave(Scene& s, const ui::Panel& p, SettingsPanel& settings) {
  GameObject& motion =
      ui::localized(control(s, p, "SettingsReducedMotion",
                            ui::withHit(ui::rect(0.5f, 0.5f, -250, -125, 380, 60), 380, kHit, 0, 8),
                            "Reduced motion", "button"),
                    "ReducedMotion");
  // Its state on the button itself: a box at its left, ticked while on.
  ui::under(motion, ui::image(s, "ReducedMotionBox",
                              ui::rect(0.5f, 0.5f, -405, -125, 40, 40, ui::kPanelControl + 1),
                              "check_box"));
  GameObject& check =
      ui::under(motion, ui::image(s, "ReducedMotionCheck",
                                  ui::rect(0.5f, 0.5f, -403, -123, 36, 36, ui::kPanelControl + 2),
                                  "check", {0.2f, 0.7f, 0.35f, 1}));
  check.setActive(false);
  settings.reducedMotionCheck = check;
  GameObject& save =
      ui::localized(control(s, p, "SettingsSave",
                            ui::withHit(ui::rect(0.5f, 0.5f, 250, -125, 300, 60), 300, kHit, 0, 8),
                            "Save", "button"),
                    "Save");
  ui::bind(motion, ui::call<&SettingsPanel::ToggleReducedMotion>(settings));
  ui::bind(save, ui::call<&SettingsPanel::Save>(settings), ui::call<&MenuPanel::Close>(p.panel));
}

// The question before a restore: it covers the whole screen, so nothing but its
// answers can be pressed. Yes restores the backup; No (named as a close
// control, so Esc and the back key answer it) only closes the question.
void buildRestoreQuestion(Scene& s, const ui::Panel& p, GameObject& restore, iCloud& backup) {
  GameObject& confirm = p.adopt(
      ui::image(s, "RestoreConfirm", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, ui::kPanelControl + 2),
                "plain", {0.02f, 0.04f, 0.1f, 0.5f}));
  ui::under(confirm, ui::image(s, "RestoreConfirmWindow",
                               ui::rect(0.5f, 0.5f, 0, 0, 760, 300, ui::kPanelControl + 2), "panel",
                               {0.16f, 0.22f, 0.42f, 0.98f}));
  ui::under(confirm,
            ui::localized(ui::label(s, "RestoreQuestion",
                                    ui::rect(0.5f, 0.5f, 0, 60, 680, 80, ui::kPanelControl + 3),
                                    "Replace your progress with the backup?", 32),
                          "RestoreQuestion"));
  GameObject& yes = ui::under(
      confirm,
      ui::localized(
          ui::button(s, "RestoreYes",
                     ui::rect(0.5f, 0.5f, -150, -70, 240, 70, ui::kPanelControl + 3), "Yes"),
          "Yes"));
  GameObject& no = ui::under(
      confirm, ui::localized(
                   ui::button(s, "RestoreConfirmClose",
                              ui::rect(0.5f, 0.5f, 150, -70, 240, 70, ui::kPanelControl + 3), "No"),
                   "No"));
  confirm.setActive(false);
  ui::bind(restore, ui::show(confirm));
  ui::bind(yes, ui::hide(confirm), ui::call<&iCloud::PopulateElementsFromCloud>(backup));
  ui::bind(no, ui::hide(confirm));
}

// The progress backup: Back up replaces it with the progress now; Restore asks
// before the backup replaces the progress (and the menu opens anew).
void buildBackup(Scene& s, const ui::Panel& p) {
  auto& backup = p.root.addBehaviour<iCloud>();
  GameObject& done = p.adopt(ui::localized(
      ui::label(s, "BackupDone", ui::rect(0.5f, 0.5f, 0, -245, 500, 36, ui::kPanelContent),
                "Progress backed up", 26, {0.75f, 1, 0.8f, 1}),
      "BackupDone"));
  done.setActive(false);
  GameObject& backupButton = ui::localized(
      control(s, p, "Backup",
              ui::withHit(ui::rect(0.5f, 0.5f, -250, -192, 380, 56), 380, kHit, 0, -11), "Back up",
              "button"),
      "Backup");
  GameObject& restore = ui::localized(
      control(s, p, "Restore",
              ui::withHit(ui::rect(0.5f, 0.5f, 250, -192, 300, 56), 300, kHit, 0, -11), "Restore",
              "button"),
      "Restore");
  ui::bind(backupButton, ui::call<&iCloud::Save>(backup), ui::show(done));
  buildRestoreQuestion(s, p, restore, backup);
}
}  // namespace

void buildSettingsPanel(Menu& menu) {
  Scene& s = menu.scene;
  const ui::Panel p = ui::panel(s, "Settings", "Settings");
  ui::openControl(s, "Settings", ui::menuSlot(3), "Settings", p);
  auto& settings = p.root.addBehaviour<SettingsPanel>();
  const Arrows control = buildControlChoice(s, p, settings);
  buildLanguageChoice(s, p, settings);
  buildVolumes(s, p, settings, menu.music);
  buildMotionAndSave(s, p, settings);
  buildBackup(s, p);
  // The control arrows look off at the end where they do nothing.
  auto& guide = p.root.addBehaviour<SettingsGuide>();
  guide.settings = settings;
  guide.controlLeft = control.left;
  guide.controlRight = control.right;
}

}  // namespace vortiga
