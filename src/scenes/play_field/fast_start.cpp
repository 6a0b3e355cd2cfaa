// The fast start: its button shows for the first moments of a run while
// charges remain, with the count beside it. Its behaviour stands on an object
// of its own, since hiding the button stops the routines of what it carries.
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"
#include "skills/play_controls.h"
#include "skills/skill_fast_start.h"

namespace vortiga {

FastStart buildFastStart(Scene& s, PlayControls& controls) {
  GameObject& button =
      ui::image(s, "FastStartButton", ui::rect(0, 0, 110, 115, 150, 150, 2), "fast_start");
  button.addButton();
  GameObject& count =
      ui::under(button, ui::label(s, "FastStartCount", ui::rect(0, 0, 168, 62, 60, 44, 3), "0", 30,
                                  {1, 0.95f, 0.7f, 1}));
  auto& fast = s.createObject("FastStart").addBehaviour<skillFastStart>();
  fast.image = button;
  fast.label = count;
  controls.fastStart = fast;
  return {button, fast};
}

}  // namespace vortiga
