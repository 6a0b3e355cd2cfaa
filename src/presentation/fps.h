#pragma once
// The frame-time overlay: the smoothed length of a frame and the frame rate in
// the top-left corner. It measures real frame time, so a paused, halted or
// fast-forwarded run shows what the machine does, not what the clock of the run does.
#include <string>

#include "platform/engine/behaviour.h"

namespace vortiga {

class fps : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(fps)
  float deltaTime = 0;  // smoothed real frame duration in seconds; 0 until a frame is measured
  // What the log gets: every frame longer than this, and when the overlay goes,
  // how many frames it saw and the longest.
  static constexpr float kLongFrame = 0.025f;
  int frames = 0, longFrames = 0;  // long ones after the first
  float longestFrame = 0;           // of the frames after the first
  float firstFrame = 0;             // the frame that began the scene (its build)

  void onUpdate() override;
  void onDestroy() override;

  // The overlay's text: "16.7 ms (60 fps)", or dashes before a frame was measured.
  std::string text() const;
  // Draws the label for this frame (the engine's immediate-mode overlay).
  void OnGUI();

  VORTIGA_FIELDS(fps, deltaTime)
};

}  // namespace vortiga
