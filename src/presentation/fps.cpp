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
  if (std::isfinite(dt) && dt > 0) {
    deltaTime += (dt - deltaTime) * 0.1f;
    // The first frame of a scene carries its build; it is counted, not judged.
    if (frames > 0 && dt > kLongFrame) {
      ++longFrames;
      char line[96];
      std::snprintf(line, sizeof line, "frame-time: a frame of %.1f ms in scene %d",
                    static_cast<double>(dt) * 1000.0, scene().buildIndex());
      scene().log().info(line);
    }
    if (frames > 0) longestFrame = std::max(longestFrame, dt);
    ++frames;
  }
  OnGUI();
}

void fps::onDestroy() {
  char line[128];
  std::snprintf(line, sizeof line,
                "frame-time: scene %d, %d frames, longest %.1f ms, %d longer than %.0f ms",
                scene().buildIndex(), frames, static_cast<double>(longestFrame) * 1000.0,
                longFrames, static_cast<double>(kLongFrame) * 1000.0);
  scene().log().info(line);
}

std::string fps::text() const {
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
