#pragma once
// Opens a scene from a control, by build index or by name.
#include <string>

#include "platform/engine/behaviour.h"

namespace vortiga {

class ButtonNextLevel : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(ButtonNextLevel)
  void NextLevelButton(int index);
  void NextLevelButton(const std::string& levelName);
};

}  // namespace vortiga
