#include "platform/engine/behaviour.h"

#include <array>
#include <atomic>
#include <iterator>
#include <mutex>

#include "platform/engine/scene.h"

namespace vortiga {

namespace detail {
namespace {
std::array<UpdateTogether, kMostGroups + 1> groups{};
std::atomic<std::size_t> groupCount{1};
std::mutex groupsMade;
}  // namespace

std::uint8_t addUpdateGroup(UpdateTogether run) {
  const std::lock_guard<std::mutex> lock(groupsMade);
  const std::size_t n = groupCount.load();
  if (n > kMostGroups) return 0;  // past the last: updated one by one
  groups[n] = run;
  groupCount.store(n + 1);
  return static_cast<std::uint8_t>(n);
}
UpdateTogether updateGroup(std::uint8_t group) {
  return groups[group];
}
std::size_t updateGroupCount() {
  return groupCount.load();
}
}  // namespace detail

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

void Behaviour::onUpdate() {
  noUpdate_ = true;
  // The walk looks after a step only when told there is something to see.
  if (object_) object_->scene().lookAfterStep_ = true;
}

void Behaviour::restUntilActivityOf(GameObject& o) {
  scene().rest(*this, o);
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
