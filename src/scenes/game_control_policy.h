#pragma once
// The game's control policy, handed to the engine at boot: on the play field
// Back and a gamepad's Start resume an open pause menu ("Resume") or else
// pause the run ("Pause"), and a lost focus pauses it, none of them while the
// death buttons ("Again") show; elsewhere Back presses the top-most control
// whose name ends in "Close" or "Back". Up and Down steer the cloud (the
// object tagged "Player"). A page hides the menu's "Quit".
#include "platform/engine/control_policy.h"

namespace vortiga {

ControlPolicy gameControlPolicy();

}  // namespace vortiga
