#pragma once
// Colours a background drawn with a two-colour gradient, with one of three
// authored colour pairs chosen at random.
#include <optional>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ChangeBackground : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(ChangeBackground)
  // Editor-set: the three pairs, bottom and top.
  Color bottom_azure, top_azure, bottom_red, top_red, bottom_blue, top_blue;
  ObjectRef sRender;  // editor-set: the sprite whose material has "_Color" and "_Color2"

  // Bound to a control.
  void RandomBackground();

  // The two colours of the picture's material as red, green and blue; nothing
  // without a picture.
  std::optional<Vec3> bottomColor() const;
  std::optional<Vec3> topColor() const;

  VORTIGA_FIELDS(ChangeBackground, (_Color, bottomColor), (_Color2, topColor))
};

}  // namespace vortiga
