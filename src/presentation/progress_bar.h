#pragma once
// The skill charge bar: its image's fill amount is the charge, from 0 to 1. It
// fills by one step below a tenth per scaled second, so from empty it is full
// after just over 10 s and is found ready in the frame after it filled. Nothing
// empties it but a skill; a running skill locks it.
#include <bit>
#include <cstdint>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class ProgressBar : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(ProgressBar)

  // The single-precision value with bits 0x3DCCCCCC, one step below 0.1.
  static constexpr float fillPerSecond = std::bit_cast<float>(std::uint32_t{0x3DCCCCCC});

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef image;  // the object whose UI image shows the charge

  // --- code-set -----------------------------------------------------------------------
  bool isLock = false;   // while set the bar does not fill
  bool isReady = false;  // found full; skills fire only while it is set

  void onStart() override;
  void onUpdate() override;

  // Empties the bar: fill 0, not ready.
  void Reset();
  // The charge, 0 without an image.
  float fill() const;

  VORTIGA_FIELDS(ProgressBar, image, (fillAmount, fill), isLock, isReady)
};

}  // namespace vortiga
