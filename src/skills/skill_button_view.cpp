/*
 * Each frame tints the button and writes its animation flag from one readiness test, in which an
 * unset bar counts as still charging.
 */
#include "skills/skill_button_view.h"

#include "presentation/progress_bar.h"

namespace vortiga {

bool SkillButtonView::ready() const {
  const ProgressBar* p = progress.get();
  return p && p->isReady;
}

void SkillButtonView::onUpdate() {
  const bool r = ready();
  if (UiImage* img = gameObject().image()) img->color = r ? readyColor : waitingColor;
  turn_.write(gameObject().animator(), r);
}

}  // namespace vortiga
