#pragma once
// The pieces of presentation that the menu and the play field share: the
// breathing, changing backgrounds, the music player and the frame-time overlay.
#include "platform/engine/scene.h"

namespace vortiga {

class AudioManager;
class BackgroundChange;
class ChangeBackground;

struct Backgrounds {
  BackgroundChange& pictures;  // the three pictures and the shadow
  ChangeBackground& colours;   // the sky's gradient
};

// The sky (a two-colour gradient), three background pictures (the first one
// shown) and the shadow over them, under everything of the world.
Backgrounds buildBackgrounds(Scene& s);

// The game's music tracks, in the order the track picker draws from.
const std::vector<std::string>& musicTracks();
// An audio player object below `parent`.
GameObject& audioPlayer(Scene& s, GameObject& parent, std::string name, std::string clip);

// The frame-time overlay, where the setting "debug.fps" is "1".
void buildFrameTimeOverlay(Scene& s);

}  // namespace vortiga
