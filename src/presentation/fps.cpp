/*
 * Measures real frame time twice over. Each update folds the frame into a smoothed value that
 * feeds only the label, and tallies the raw lengths that feed only the log. A frame over the limit
 * is logged as it happens, and the totals are written when the behaviour is destroyed. The label
 * is redrawn on every update, even when the frame's length was rejected.
 */
#include "presentation/fps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/services/log.h"

namespace vortiga {

void fps::onUpdate() {
  const float dt = scene().time().unscaledDeltaTime;
  // A NaN or infinity let into the average would stay there, since each new value is computed from
  // the last.
  if (std::isfinite(dt) && dt > 0) {
    // Closes a tenth of the gap per frame: at 0.020 s, a frame of 0.030 s moves the average to
    // 0.021 s.
    deltaTime += (dt - deltaTime) * 0.1f;
    // The first frame of a scene carries the scene's build: it is logged on
    // its own and kept apart from the longest of the frames of play.
    if (dt > kLongFrame) {
      // The counter is raised only further down, so 0 here still means the scene's first frame.
      if (frames > 0) ++longFrames;
      char line[112];
      std::snprintf(line, sizeof line, "frame-time: a frame of %.1f ms in scene %d%s",
                    static_cast<double>(dt) * 1000.0, scene().buildIndex(),
                    frames == 0 ? ", its first (the scene's build)" : "");
      scene().log().info(line);
    }
    if (frames == 0)
      firstFrame = dt;
    else
      longestFrame = std::max(longestFrame, dt);
    ++frames;
  }
  OnGUI();
}

void fps::onDestroy() {
  char line[160];
  std::snprintf(line, sizeof line,
                "frame-time: scene %d, %d frames, longest %.1f ms, %d longer than %.0f ms, "
                "the first %.1f ms",
                scene().buildIndex(), frames, static_cast<double>(longestFrame) * 1000.0,
                longFrames, static_cast<double>(kLongFrame) * 1000.0,
                static_cast<double>(firstFrame) * 1000.0);
  scene().log().info(line);
}

std::string fps::text() const {
  // Written as a negated comparison so that NaN also gets the dashes; it also keeps zero out of
  // the division below.
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return "\u2013 ms (\u2013 fps)";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", static_cast<double>(deltaTime) * 1000.0,
                1.0 / static_cast<double>(deltaTime));
  return buf;
}

void fps::OnGUI() {
  const Screen& s = scene().screen();
  Engine::OverlayLabel l;
  l.w = static_cast<float>(s.width);
  l.h = static_cast<float>(s.height * 2 / 100);
  l.fontSize = static_cast<float>(s.height * 4 / 100);
  l.text = text();
  scene().engine().drawLabel(std::move(l));
}

}  // namespace vortiga
