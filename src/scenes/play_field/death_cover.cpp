// The death screen: a dim cover over the field with the run's score and the
// best score, shown with the death buttons, which it keeps centred.
#include "core/death_screen.h"

#include "core/score.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

void buildDeathScreen(PlayField& field) {
  Scene& s = field.scene;
  GameObject& dim = ui::image(s, "DeathDim", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, 30), "",
                              {0.04f, 0.06f, 0.16f, 0.6f});
  const Color caption{0.8f, 0.86f, 1, 1};
  ui::under(dim, ui::localized(
                     ui::label(s, "RunScoreCaption", ui::rect(0.5f, 0.5f, -150, 198, 260, 40, 31),
                               "Score", 28, caption),
                     "RunScore"));
  GameObject& run = ui::under(
      dim, ui::label(s, "RunScore", ui::rect(0.5f, 0.5f, -150, 146, 260, 60, 31), "0", 48));
  ui::under(dim, ui::localized(
                     ui::label(s, "BestScoreCaption", ui::rect(0.5f, 0.5f, 150, 198, 260, 40, 31),
                               "Best", 28, caption),
                     "BestScore"));
  GameObject& best =
      ui::under(dim, ui::label(s, "BestScore", ui::rect(0.5f, 0.5f, 150, 146, 260, 60, 31), "0", 48,
                               {1, 0.88f, 0.45f, 1}));
  dim.setActive(false);

  auto& screen = s.createObject("DeathScreen").addBehaviour<DeathScreen>();
  screen.againButton = *field.againButton;
  screen.exitButton = *field.exitButton;
  screen.keyButton = *field.keyButton;
  screen.dim = dim;
  screen.runScore = run;
  screen.bestScore = best;
  screen.scoreScript = *field.points;
  if (GameObject* hand = field.tutorialHand) {
    screen.hiddenWhileShown.emplace_back(*hand);
    for (GameObject* text : hand->transform().children())
      screen.hiddenWhileShown.emplace_back(*text);
  }
  field.deathDim = &dim;
  field.deathScreen = &screen;
}

}  // namespace vortiga
