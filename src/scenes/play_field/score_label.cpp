// The score of the run, top right beside the pause control (the death buttons bind to it).
#include "core/score.h"

#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

void buildScore(PlayField& field) {
  GameObject& o =
      ui::label(field.scene, "Score", ui::rect(1, 1, -290, -40, 320, 50), "0000000000", 34);
  field.points = &o.addBehaviour<score>();
}

}  // namespace vortiga
