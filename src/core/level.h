#pragma once
// The player's level on the play field: loaded at start, shown in its label.
#include "platform/engine/behaviour.h"

namespace vortiga {

class level : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(level)
  int lvl = 0;
  TextLabel* Text = nullptr;

  void onStart() override;
  void fields(FieldSink& sink) const override { sink.field("lvl", lvl); }
  int GetLvl() const { return lvl; }
  // Bound by the scene; no class of the game calls it.
  void SaveLvl();
};

}  // namespace vortiga
