#pragma once
// Shows the cloud's health and its freeze on the screen: one drop per half of
// health, dimmed once lost, and a snowflake while the cloud is held in ice.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ControllerCharacter;

class HealthView : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(HealthView)

  // --- editor-set ---------------------------------------------------------------------
  Ref<ControllerCharacter> controller;
  std::vector<ObjectRef> drops;  // drop i stands for health above i / 2
  ObjectRef frozen;              // shown while frozen
  Color full{1, 1, 1, 1};
  Color lost{0.35f, 0.4f, 0.5f, 0.35f};

  void onUpdate() override;

 private:
  // What the drops and the snowflake show (none before the first frame).
  struct Shown {
    float hp;
    int state;
    std::size_t drops;
    bool operator==(const Shown&) const = default;
  };
  std::optional<Shown> shown_;

  VORTIGA_FIELDS(HealthView, controller)
};

}  // namespace vortiga
