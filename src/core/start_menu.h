#pragma once
// The menu: applies the language when it opens and quits on request.
#include "platform/engine/behaviour.h"

namespace vortiga {

class StartMenu : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(StartMenu)
  void onStart() override;
  // Bound to the menu's quit control.
  void CloseGame();
};

}  // namespace vortiga
