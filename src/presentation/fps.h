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

  void onUpdate() override;
  void fields(FieldSink& sink) const override { sink.field("deltaTime", deltaTime); }

  // The overlay's text: "16.7 ms (60 fps)", or dashes before a frame was measured.
  std::string text() const;
  // Draws the label for this frame (the engine's immediate-mode overlay).
  void OnGUI();
};

}  // namespace vortiga
