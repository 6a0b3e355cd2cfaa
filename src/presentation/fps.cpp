#include "presentation/fps.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace vortiga {

void fps::onUpdate() {
  const float dt = scene().time().unscaledDeltaTime;
  if (std::isfinite(dt) && dt > 0) deltaTime += (dt - deltaTime) * 0.1f;
  OnGUI();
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
