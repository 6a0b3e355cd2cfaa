#pragma once
// What a fast start looks like on the field: while it runs, a speed trail
// behind the cloud and "×10" over the field; while the cloud's immunity lasts
// (a little past the fast start), a glow round the cloud.
#include <optional>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ControllerCharacter;
class skillFastStart;

class FastStartView : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(FastStartView)

  // --- editor-set ---------------------------------------------------------------------
  Ref<skillFastStart> fastStart;
  Ref<ControllerCharacter> controller;
  ObjectRef trail;     // behind the cloud, its animation "speedTurn" streaking
  ObjectRef immunity;  // round the cloud, its animation "shieldTurn" shimmering
  ObjectRef mark;      // the "×10" label

  void onUpdate() override;

  bool trailShown() const;
  bool immunityShown() const;

 private:
  // What the last frame showed (none before the first).
  struct Shown {
    bool running, shielded;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;

  VORTIGA_FIELDS(FastStartView, trailShown, immunityShown)
};

}  // namespace vortiga
