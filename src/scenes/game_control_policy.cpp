#include "scenes/game_control_policy.h"

#include <string_view>

#include "platform/engine/engine.h"

namespace vortiga {

namespace {
constexpr int kPlayField = 2;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Whether the play field shows its death buttons: the run is halted, and only
// those buttons may set it going again.
bool deathButtonsUp(const Scene& scene) {
  const GameObject* again = scene.find("Again");
  return again && again->activeInHierarchy();
}

bool halted(Engine& engine) {
  return !engine.scene() || deathButtonsUp(*engine.scene());
}
}  // namespace

ControlPolicy gameControlPolicy() {
  ControlPolicy p;
  p.hasRun = [](const Scene& scene) { return scene.buildIndex() == kPlayField; };
  // The pause control stays up while the pause menu shows, so resuming comes first.
  p.togglePause = [](Engine& engine) {
    return !halted(engine) && (engine.pressControl("Resume") || engine.pressControl("Pause"));
  };
  p.pause = [](Engine& engine) { return !halted(engine) && engine.pressControl("Pause"); };
  p.closes = [](const GameObject& o) {
    return endsWith(o.name(), "Close") || endsWith(o.name(), "Back");
  };
  p.steered = [](const Scene& scene) -> const GameObject* {
    for (const GameObject* o : scene.objects())
      if (o->compareTag("Player") && o->activeInHierarchy()) return o;
    return nullptr;
  };
  p.cannotQuit = [](Scene& scene) {
    if (GameObject* quit = scene.find("Quit")) quit->setActive(false);
  };
  return p;
}

}  // namespace vortiga
