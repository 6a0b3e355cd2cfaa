#pragma once
// The game's sounds: its effects (a coin, a hit, the boss's arrival...) and its
// three music tracks, each written as notes for the synthesiser's instruments.
// The boot installs them (synth::ClipTable); the engine knows none of them.
#include <vector>

#include "platform/services/synth.h"

namespace vortiga {

// Every clip of the game: the effects, then the music tracks.
const std::vector<synth::Clip>& soundClips();

}  // namespace vortiga
