#pragma once
// Game time. One instance lives in the engine for the whole process, so the
// scaled clock and the time scale carry over scene loads.

namespace vortiga {

struct Time {
  // The shared switch of the run; every wait and every move counts scaled time.
  float timeScale = 1.0f;
  // Scaled and real length of the current frame, in seconds.
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  // Scaled clock: seconds of scaled time since the game started.
  double time = 0.0;
  double unscaledTime = 0.0;
  // Frames begun since the game started (the first frame is frame 0).
  long long frameCount = -1;

  // Called by the engine at the start of each frame.
  void advance(float realDelta) {
    unscaledDeltaTime = realDelta;
    // The scaled clock never runs backwards: a negative time scale stands it still.
    deltaTime = realDelta * (timeScale > 0 ? timeScale : 0.0f);
    time += deltaTime;
    unscaledTime += realDelta;
    ++frameCount;
  }
};

}  // namespace vortiga
