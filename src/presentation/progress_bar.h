#pragma once
// The skill charge bar, filled by the skills. Its ready flag tells the cool
// skill it may fire; the controller reads it too, so it sits below both.
#include "platform/engine/behaviour.h"

namespace vortiga {

class ProgressBar : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(ProgressBar)
  bool isReady = false;
  bool isLock = false;
  void onStart() override { isLock = false; }
  void fields(FieldSink& sink) const override {
    sink.field("isReady", isReady);
    sink.field("isLock", isLock);
  }
};

}  // namespace vortiga
