#include "presentation/progress_bar.h"

#include "platform/engine/scene.h"

namespace vortiga {

void ProgressBar::onStart() {
  isLock = false;
}

void ProgressBar::onUpdate() {
  // The lock holds back readiness as well as charge: a bar that filled just before it is found
  // ready only after unlocking.
  if (isLock) return;
  GameObject* o = image.get();
  UiImage* img = o ? o->image() : nullptr;
  if (!img) return;
  if (img->fillAmount() != 1.0f)
    // The image holds it at 1: a step past full is stored as exactly 1.
    img->setFillAmount(img->fillAmount() + scene().time().deltaTime * fillPerSecond);
  else
    isReady = true;
}

void ProgressBar::Reset() {
  if (GameObject* o = image.get(); o && o->image()) o->image()->setFillAmount(0);
  isReady = false;
}

// Reads the image itself, so there is no second copy of the charge to keep in step.
float ProgressBar::fill() const {
  GameObject* o = image.get();
  return o && o->image() ? o->image()->fillAmount() : 0.0f;
}

}  // namespace vortiga
