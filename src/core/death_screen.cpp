#include "core/death_screen.h"

#include <algorithm>
#include <string>

#include "core/score.h"

namespace vortiga {

namespace {
// A label whose text is already that number is left as it is, with nothing allocated.
void showNumber(GameObject* o, int value) {
  if (TextLabel* l = o ? o->label() : nullptr) l->setNumber(value);
}
}  // namespace

bool DeathScreen::shown() const {
  const GameObject* a = againButton.get();
  return a && a->activeInHierarchy();
}

void DeathScreen::hideCovered(bool hide) {
  covering_ = hide;
  if (alphas_.size() != 2 * hiddenWhileShown.size()) alphas_.assign(2 * hiddenWhileShown.size(), 1);
  for (std::size_t i = 0; i < hiddenWhileShown.size(); ++i) {
    GameObject* o = hiddenWhileShown[i].get();
    if (!o) continue;
    float* alpha[] = {o->image() ? &o->image()->color.a : nullptr,
                      o->label() ? &o->label()->color.a : nullptr};
    for (int k = 0; k < 2; ++k) {
      if (!alpha[k]) continue;
      float& kept = alphas_[2 * i + static_cast<std::size_t>(k)];
      if (hide) {
        kept = *alpha[k];
        *alpha[k] = 0;
      } else {
        *alpha[k] = kept;
      }
    }
  }
}

void DeathScreen::onUpdate() {
  const bool on = shown();
  GameObject* d = dim.get();
  if (d && d->activeSelf() != on) d->setActive(on);
  if (on != covering_) hideCovered(on);
  if (!on) {
    laidOut_.reset();
    // Nothing more to do till the buttons come.
    if (GameObject* a = againButton.get()) restUntilActivityOf(*a);
    return;
  }
  const score* s = scoreScript.get();
  const int points = s ? s->count : 0;
  const int best = s ? std::max(s->bestscore, points) : 0;
  GameObject* key = keyButton.get();
  const bool withKey = key && key->activeInHierarchy();
  // The labels and the row are the screen's alone: set again only when what they show changed.
  const Shown now{points, best, withKey};
  if (laidOut_ == now) return;
  laidOut_ = now;
  showNumber(runScore.get(), points);
  showNumber(bestScore.get(), best);
  // Centred in a row: three buttons, or two while the key is not offered.
  GameObject* row[] = {againButton.get(), exitButton.get(), withKey ? key : nullptr};
  const int n = withKey ? 3 : 2;
  for (int i = 0; i < n; ++i)
    if (GameObject* b = row[i]; b && b->uiRect())
      b->uiRect()->offset.x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing;
}

}  // namespace vortiga
