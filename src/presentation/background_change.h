#pragma once
// One of three background pictures, chosen at random, under a shadow whose
// opacity slowly breathes between 0 and 0.5 (fast for one fade after Again).
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class BackgroundChange : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(BackgroundChange)
  std::vector<ObjectRef> backgrounds;  // editor-set: three pictures, one active
  ObjectRef imageShadow;               // editor-set: a sprite; only its opacity changes
  bool isAgain = false;                // a fast fade is under way
  bool isChange = false;               // editor-set: the pulse runs at all
  Color c;                             // working copy of the shadow's colour
  bool isNull = false;                 // true while fading in, false while fading out

  void onStart() override;
  void onUpdate() override;

  void ChangeFromCurrentPosition(float speed);
  // Bound to controls.
  void Again();
  void RandomBackground();

  float shadowAlpha() const { return c.a; }

  VORTIGA_FIELDS(BackgroundChange, isAgain, isChange, isNull, (alpha, shadowAlpha), backgrounds, c)
};

}  // namespace vortiga
