/*
 * Fires the shot only when the bar is ready, then resets the bar; a press with no prefab set
 * spends the charge too.
 */
#include "skills/usual_skill.h"

#include "platform/engine/scene.h"
#include "presentation/progress_bar.h"

namespace vortiga {

void UsualSkill::StartUsualSkill() {
  if (!progress || !progress->isReady) return;
  if (lightingFriend) {
    GameObject* from = positionOfUsual.get();
    const Vec3 at = from ? from->transform().position() : transform().position();
    scene().spawn(lightingFriend, at, Quat::identity());
  }
  progress->Reset();
}

}  // namespace vortiga
