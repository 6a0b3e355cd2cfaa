/*
 * Passes each object that touches the border to the scene's recycle.
 */
#include "hazards/border.h"

#include "platform/engine/scene.h"

namespace vortiga {

void Border::onContact(GameObject& other) {
  scene().recycle(other);
}

}  // namespace vortiga
