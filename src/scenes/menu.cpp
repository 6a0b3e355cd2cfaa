/*
 * Assembles the menu scene: backgrounds, music, title, the Play and Quit buttons, then the panels
 * and the frame-time overlay. The music object is made early because the settings panel needs it
 * for its volume slider.
 */
#include "core/button_next_level.h"
#include "core/start_menu.h"
#include "presentation/audio_manager.h"
#include "scenes/menu_panels.h"
#include "scenes/presentation.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"

namespace vortiga {

void buildMenu(Scene& s) {
  buildBackgrounds(s);
  // Music, as on the field: the same tracks at the stored volume.
  GameObject& audioObject = s.createObject("AudioManager");
  auto& audio = audioObject.addBehaviour<AudioManager>();
  GameObject& music = audioPlayer(s, audioObject, "Music", "");
  audio.musicSound = music;
  audio.musicFiles = musicTracks();
  ui::label(s, "Title", ui::rect(0.5f, 0.8f, 0, 0, 600, 90), "Vortiga", 72);
  auto& menu = s.createObject("Menu");
  auto& startMenu = menu.addBehaviour<StartMenu>();
  auto& next = menu.addBehaviour<ButtonNextLevel>();
  // The buttons hold these checked references, not plain ones, so a click after the menu object is
  // gone does nothing.
  Ref<ButtonNextLevel> nextRef(next);
  Ref<StartMenu> menuRef(startMenu);
  ui::localized(ui::button(s, "Play", ui::rect(0.5f, 0.5f, 0, 0, 280, 90), "Play",
                           [nextRef] {
                             // 2 is the play field's build index in the scene registry.
                             if (nextRef) nextRef->NextLevelButton(2);
                           }),
                "Play");
  ui::localized(ui::button(s, "Quit", ui::rect(0.5f, 0.32f, 0, 0, 280, 90), "Quit",
                           [menuRef] {
                             if (menuRef) menuRef->CloseGame();
                           }),
                "Quit");

  // The panels, each with its open control in its slot of the bottom row.
  buildShopPanel(s);
  buildGalleryPanel(s);
  // Given the same player that AudioManager uses, so the slider changes the music being heard.
  buildSettingsPanel(s, music);
  buildAchievementsPanel(s);
  buildSocialPanel(s);
  buildFrameTimeOverlay(s);
}

}  // namespace vortiga
