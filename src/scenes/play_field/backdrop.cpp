// The play field's sky: a gradient in one of three colour pairs, one of three
// background pictures and the breathing shadow over them. Again changes them
// (bound with the death buttons).
#include "scenes/play_field/play_field.h"
#include "scenes/presentation.h"

namespace vortiga {

Backgrounds buildBackdrop(Scene& s) {
  return buildBackgrounds(s);
}

}  // namespace vortiga
