// The score of the run, top right beside the pause control (the death buttons bind to it).
#include "core/score.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

score& buildScore(Scene& s) {
  GameObject& o = ui::label(s, "Score", ui::rect(1, 1, -290, -40, 320, 50), "0000000000", 34);
  return o.addBehaviour<score>();
}

}  // namespace vortiga
