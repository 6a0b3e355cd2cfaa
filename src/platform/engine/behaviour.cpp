#include "platform/engine/behaviour.h"

#include "platform/engine/scene.h"

namespace vortiga {

Behaviour::~Behaviour() = default;

std::uint64_t Behaviour::sceneSerial() const {
  return object_ ? object_->scene().serial() : 0;
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
  // An inactive object starts nothing. The flags themselves decide, so an
  // object still being built that will be active may start routines from onCreate.
  bool active = true;
  for (const GameObject* o = object_; o && active; o = o->transform().parent())
    active = o->activeSelf();
  if (!active || object_->isDestroyed()) return {};
  return scene().routines().start(this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) {
  scene().routines().stop(handle);
}
void Behaviour::stopAllRoutines() {
  scene().routines().stopAll(this);
}
bool Behaviour::isRunning(RoutineHandle handle) const {
  return scene().routines().isRunning(handle);
}
std::size_t Behaviour::routineCount() const {
  return scene().routines().countOf(this);
}

}  // namespace vortiga
