#pragma once
// The splash screen: applies the language, fixes the frame rate, waits briefly
// and opens the menu, or on the very first launch the play field.
#include "platform/engine/behaviour.h"

namespace vortiga {

class startlogo : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(startlogo)
  void onStart() override;
  Routine Pause();
};

}  // namespace vortiga
