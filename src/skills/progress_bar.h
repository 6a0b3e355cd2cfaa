#pragma once
// The skill charge bar. Its ready flag tells the cool skill it may fire.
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
