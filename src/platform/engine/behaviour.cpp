#include "platform/engine/behaviour.h"

#include <iterator>

#include "platform/engine/scene.h"

namespace vortiga {

Behaviour::~Behaviour() {
  dropSubscriptions();
}

void Behaviour::dropSubscription(Event& event, const Handler& h) {
  event.unsubscribe(h);
  if (!subscriptions_) return;
  auto& list = *subscriptions_;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->event == &event && it->handler == h) {
      list.erase(std::next(it).base());
      return;
    }
}

void Behaviour::dropSubscriptions() {
  // Newest first; equal entries are interchangeable, so the order within one
  // event does not matter.
  if (!subscriptions_) return;
  auto& list = *subscriptions_;
  while (!list.empty()) {
    const Subscription s = list.back();
    list.pop_back();
    s.event->unsubscribe(s.handler);
  }
}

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
