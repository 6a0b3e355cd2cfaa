// The death screen: a dim cover over the field with the run's score and the
// best score, shown with the death buttons, which it keeps centred.
#include "core/death_screen.h"
#include "core/score.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

// Builds the death screen once, hidden, for a behaviour to show later. The captions and the two
// numbers hang under the dim cover, so the cover carries them all. The DeathScreen behaviour
// stands on an object of its own, which stays active while the cover is off, and is handed the
// buttons, the cover, the number labels and the score. The cover and the behaviour are returned
// together, because the run summary adds its own rows under the same cover.
DeathCover buildDeathScreen(Scene& s, const DeathButtons& buttons, score& points,
                            GameObject& tutorialHand) {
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
  screen.againButton = buttons.again;
  screen.exitButton = buttons.exit;
  screen.keyButton = buttons.keyButton;
  screen.dim = dim;
  screen.runScore = run;
  screen.bestScore = best;
  screen.scoreScript = points;
  // Both the hand and its direct children are listed, each as its own entry. The children are read
  // here once, so a text attached to the hand later would not be in the list.
  screen.hiddenWhileShown.emplace_back(tutorialHand);
  for (GameObject* text : tutorialHand.transform().children())
    screen.hiddenWhileShown.emplace_back(*text);
  return {dim, screen};
}

}  // namespace vortiga
