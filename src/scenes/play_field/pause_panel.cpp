// The pause menu: its behaviour, the panel with Resume, and the pause control.
#include "core/pause_menu.h"
#include "core/score.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

// The score and Again must exist first, as the menu keeps both. The returned panel goes on to the
// play controls, which take it as their pausePanel.
GameObject& buildPauseMenu(Scene& s, score& points, GameObject& againButton) {
  auto& pause = s.createObject("PauseMenu").addBehaviour<PauseMenu>();
  pause.scoreScript = points;
  GameObject& panel = ui::panel(s, "PausePanel", ui::rect(0.5f, 0.5f, 0, 0, 520, 320, 40));
  ui::under(panel, ui::localized(ui::label(s, "PauseTitle",
                                           ui::rect(0.5f, 0.5f, 0, 80, 400, 60, 41), "Paused", 44),
                                 "Paused"));
  GameObject& resume = ui::under(
      panel, ui::button(s, "Resume", ui::rect(0.5f, 0.5f, 0, -50, 260, 90, 41), "Resume"));
  ui::localized(resume, "Resume");
  // Two calls on one click: the menu resumes the run and the panel is hidden. Hiding the panel
  // takes the title and Resume with it, since both are its children.
  ui::bind(resume, ui::call<&PauseMenu::UnPause>(pause), ui::hide(panel));

  GameObject& control =
      // Its hit area stops at the screen's top edge.
      ui::button(s, "Pause", ui::withHit(ui::rect(1, 1, -70, -40, 110, 50), 110, kLeastHit, 0, -3),
                 "Pause", "button_small");
  ui::localized(control, "Pause");
  // PauseControl is bound below without the panel, so the menu reaches it through this field.
  pause.panel = panel;
  pause.deathButton = againButton;
  ui::bind(control, ui::call<&PauseMenu::PauseControl>(pause));
  // Hidden once its children are attached; the pause control is not under the panel, so it keeps
  // showing.
  panel.setActive(false);
  return panel;
}

}  // namespace vortiga
