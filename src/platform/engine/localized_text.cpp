/*
 * Writes the translated text into the object's label at start and on each language change.
 */
#include "platform/engine/localized_text.h"

#include "platform/engine/scene.h"
#include "platform/services/localization.h"

namespace vortiga {

void LocalizedText::onStart() {
  refresh();
  token_ = scene().localization().subscribe([this] { refresh(); });
}

void LocalizedText::onDestroy() {
  if (token_) scene().localization().unsubscribe(token_);
  token_ = 0;
}

void LocalizedText::refresh() {
  TextLabel* label = gameObject().label();
  if (!label) return;
  // Kept once, before the first overwrite, so a missing key restores the scene's text, not an
  // earlier translation.
  if (!authored_) authored_ = label->text;
  auto text = scene().localization().find(key);
  label->setText(text ? *text : *authored_);
}

}  // namespace vortiga
