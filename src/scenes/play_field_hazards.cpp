#include "scenes/play_field.h"

namespace vortiga {

void buildPlayFieldHazards(PlayField& field) { (void)field; }

}  // namespace vortiga
