#include "presentation/settings_guide.h"

#include "platform/engine/scene.h"
#include "presentation/settings_panel.h"

namespace vortiga {

namespace {
// An arrow that can move on is drawn as it is; one at its end, faded.
void showArrow(const ObjectRef& ref, bool can) {
  GameObject* o = ref.get();
  if (!o) return;
  const float a = can ? 1.0f : 0.35f;
  if (o->image()) o->image()->color = can ? Color{1, 1, 1, 1} : Color{0.75f, 0.78f, 0.85f, a};
  if (o->label()) o->label()->color.a = a;
}
}  // namespace

void SettingsGuide::onActivate() {
  shownControl = -1;
  Show();
}

void SettingsGuide::onUpdate() {
  if (const SettingsPanel* p = settings.get(); p && p->stateSettingsControl != shownControl) Show();
}

void SettingsGuide::Show() {
  const SettingsPanel* p = settings.get();
  if (!p) return;
  shownControl = p->stateSettingsControl;
  showArrow(controlLeft, shownControl > 0);
  showArrow(controlRight, shownControl < kLastControl);
}

}  // namespace vortiga
