#pragma once
// A menu panel: a window over the menu, opened by its open control and closed
// by its close control (named "<Panel>Close", so Esc and the back key find it).
// One panel is on top at a time: opening one closes any other that is open.
// The panel's object is the full-screen backdrop that shields what lies under
// it; its window and controls are children, so they come and go with it and
// the behaviours on them see an activation each time the panel opens.
#include "platform/engine/behaviour.h"

namespace vortiga {

class MenuPanel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(MenuPanel)

  // Bound to the panel's open control.
  void Open();
  // Bound to the panel's close control.
  void Close();
  bool isOpen() const { return gameObject().activeSelf(); }

  VORTIGA_FIELDS(MenuPanel, isOpen)
};

}  // namespace vortiga
