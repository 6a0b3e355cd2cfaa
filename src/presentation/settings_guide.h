#pragma once
// What the settings show of themselves: the Control arrows look off at the
// end where they do nothing (the control type stops at swipe and at tilt; the
// language arrows go round and stay as they are).
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class SettingsPanel;

class SettingsGuide : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(SettingsGuide)

  static constexpr int kLastControl = 1;  // 0 swipe, 1 tilt

  // --- editor-set ---------------------------------------------------------------------
  Ref<SettingsPanel> settings;
  ObjectRef controlLeft, controlRight;

  // --- code-set -----------------------------------------------------------------------
  int shownControl = -1;

  void onActivate() override;
  void onUpdate() override;

  void Show();

  VORTIGA_FIELDS(SettingsGuide, shownControl)
};

}  // namespace vortiga
