// The tutorial hand: shows a swipe beside the cloud until the first touch.
#include "presentation/tutorial_helper.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

GameObject& buildTutorial(Scene& s) {
  GameObject& hand =
      ui::image(s, "TutorialHand", ui::rect(0.13f, 0.5f, 90, -40, 90, 90, 5), "hand");
  hand.addAnimator().setBool("move", true);
  ui::under(hand, ui::localized(ui::label(s, "TutorialText", ui::rect(0.5f, 0.5f, 0, 0, 700, 60),
                                          "Swipe up and down to steer", 34),
                                "SwipeToSteer"));
  GameObject& tutorial = s.createObject("TutorialHelper");
  tutorial.addBehaviour<TutorialHelper>().characterHandHelper = hand;
  return hand;
}

}  // namespace vortiga
