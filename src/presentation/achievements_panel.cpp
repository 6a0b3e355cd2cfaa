/*
 * Dims each badge whose threshold the stored level or best score has not reached; onStart must
 * read both values before GetSettings compares them.
 */
#include "presentation/achievements_panel.h"

#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"

namespace vortiga {

namespace {
UiImage* imageOf(const ObjectRef& r) {
  GameObject* o = r.get();
  return o ? o->image() : nullptr;
}
}  // namespace

void AchievementsPanel::onStart() {
  lvl = scene().prefs().getInt(stored_keys::lvl, 0);
  bestscore = scene().prefs().getInt(stored_keys::score, 0);
  GetSettings();
}

void AchievementsPanel::GetSettings() {
  // With lvl 24 the first badge keeps its alpha and the second dims. Nothing here raises alpha, so
  // a second call cannot relight a badge.
  if (lvl <= 4) setAlpha(imageOf(achivement5lvl));
  if (lvl <= 24) setAlpha(imageOf(achivement25lvl));
  if (lvl <= 49) setAlpha(imageOf(achivement50lvl));
  if (lvl <= 99) setAlpha(imageOf(achivement100lvl));
  if (bestscore <= 9999) setAlpha(imageOf(achivement10000score));
  if (bestscore <= 99999) setAlpha(imageOf(achivement100000score));
}

UiImage* AchievementsPanel::setAlpha(UiImage* image) {
  if (image) image->color.a = 0.3f;
  return image;
}

}  // namespace vortiga
