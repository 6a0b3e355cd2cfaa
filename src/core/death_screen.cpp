#include "core/death_screen.h"

#include <algorithm>
#include <string>

#include "core/score.h"

namespace vortiga {

bool DeathScreen::shown() const {
  const GameObject* a = againButton.get();
  return a && a->activeInHierarchy();
}

void DeathScreen::onUpdate() {
  const bool on = shown();
  GameObject* d = dim.get();
  if (d && d->activeSelf() != on) d->setActive(on);
  if (!on) return;
  const score* s = scoreScript.get();
  const int points = s ? s->count : 0;
  const int best = s ? std::max(s->bestscore, points) : 0;
  if (GameObject* l = runScore.get(); l && l->label()) l->label()->setText(std::to_string(points));
  if (GameObject* l = bestScore.get(); l && l->label()) l->label()->setText(std::to_string(best));
  // Centred in a row: three buttons, or two while the key is not offered.
  GameObject* key = keyButton.get();
  const bool withKey = key && key->activeInHierarchy();
  GameObject* row[] = {againButton.get(), exitButton.get(), withKey ? key : nullptr};
  const int n = withKey ? 3 : 2;
  for (int i = 0; i < n; ++i)
    if (GameObject* b = row[i]; b && b->uiRect())
      b->uiRect()->offset.x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing;
}

void DeathScreen::fields(FieldSink& sink) const {
  sink.field("shown", shown());
  sink.field("scoreScript", scoreScript.object());
}

}  // namespace vortiga
