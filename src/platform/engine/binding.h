#pragma once
// Control bindings: the operations a button calls when pressed, in the order
// they were bound. A binding names one operation of one behaviour, as
// Handler::of names a bus handler:
//
//   ui::bind(pauseControl, ui::call<&PauseMenu::PauseControl>(pause));
//
// and does nothing once that behaviour's object is gone. A game rule belongs in
// the operation it calls, never in the binding.
#include <array>
#include <functional>
#include <utility>

#include "platform/engine/components.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/services/preferences.h"

namespace vortiga::ui {

using Binding = std::function<void()>;

// Calls `Method` on `target` with `args` (copied now).
template <auto Method, class T, class... Args>
Binding call(T& target, Args... args) {
  return [ref = Ref<T>(target), ... args = std::move(args)] {
    if (T* t = ref.get()) (t->*Method)(args...);
  };
}

// Calls the bindings in order with what they write to `prefs` in one
// transaction: the store keeps all of it or, after a crash, none.
template <class... Bindings>
Binding together(Preferences& prefs, Bindings&&... bindings) {
  return [&prefs, calls = std::array<Binding, sizeof...(Bindings)>{
                      Binding(std::forward<Bindings>(bindings))...}] {
    Preferences::Transaction t(prefs);
    for (const Binding& f : calls) f();
    t.commit();
  };
}

// Switches an object on or off.
inline Binding setActive(GameObject& object, bool active) {
  return [ref = ObjectRef(object), active] {
    if (GameObject* o = ref.get()) o->setActive(active);
  };
}
inline Binding show(GameObject& object) {
  return setActive(object, true);
}
inline Binding hide(GameObject& object) {
  return setActive(object, false);
}

// Appends the bindings to the control's button (adding one if it has none).
template <class... Bindings>
GameObject& bind(GameObject& control, Bindings&&... bindings) {
  Button& b = control.button() ? *control.button() : control.addButton();
  (b.bind(Binding(std::forward<Bindings>(bindings))), ...);
  return control;
}

}  // namespace vortiga::ui
