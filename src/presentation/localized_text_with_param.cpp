/*
 * Renders the label once at start and again from the language subscription, which lasts until the
 * object is destroyed.
 */
#include "presentation/localized_text_with_param.h"

#include "platform/engine/scene.h"
#include "platform/services/localization.h"

namespace vortiga {

void LocalizedTextWithParam::onStart() {
  textObject = gameObject().label();
  token_ = scene().localization().subscribe([this] { OnChangeLanguage(); });
  OnChangeLanguage();
}

void LocalizedTextWithParam::onDestroy() {
  // The subscribed callback captures this and must not outlive it.
  if (token_) scene().localization().unsubscribe(token_);
  token_ = 0;
}

void LocalizedTextWithParam::OnChangeLanguage() {
  if (textObject) textObject->setText(textParam + " " + scene().localization().text(localizedKey));
}

}  // namespace vortiga
