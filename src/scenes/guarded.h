#pragma once
// Control bindings that act only while the play field's controls may act.
#include <functional>
#include <vector>

#include "platform/engine/ref.h"
#include "skills/play_control_guard.h"

namespace vortiga::ui {

// Calls `Method` of `b` while it lives.
template <auto Method, class T>
std::function<void()> callWhileAlive(T& b) {
  Ref<T> r(b);
  return [r] {
    if (T* t = r.get()) (t->*Method)();
  };
}

// The calls in order, only while the guard allows the play field's controls.
inline std::function<void()> guarded(PlayControlGuard& guard,
                                     std::vector<std::function<void()>> calls) {
  Ref<PlayControlGuard> g(guard);
  return [g, calls = std::move(calls)] {
    if (g && !g->allows()) return;
    for (const auto& c : calls) c();
  };
}

}  // namespace vortiga::ui
