/*
 * Writes one caption from two localized names and two numbers. The numbers are copied from the
 * panel once, on start, so a language change rebuilds the text from those copies and does not ask
 * the panel again. The subscription lasts until the object is destroyed.
 */
#include "presentation/localized_score_and_level.h"

#include "platform/engine/scene.h"
#include "platform/services/localization.h"
#include "presentation/achievements_panel.h"

namespace vortiga {

void LocalizedScoreAndLevel::onStart() {
  textObject = gameObject().label();
  if (AchievementsPanel* panel = achievementsPanelScript.get()) {
    score = panel->bestscore;
    lvl = panel->lvl;
  }
  token_ = scene().localization().subscribe([this] { OnChangeLanguage(); });
  OnChangeLanguage();
}

void LocalizedScoreAndLevel::onDestroy() {
  if (token_) scene().localization().unsubscribe(token_);
  token_ = 0;
}

void LocalizedScoreAndLevel::OnChangeLanguage() {
  if (!textObject) return;
  const Localization& l = scene().localization();
  textObject->setText(l.text(localizedKeyScore) + ": " + std::to_string(score) + "; " +
                      l.text(localizedKeyLevel) + ": " + std::to_string(lvl));
}

}  // namespace vortiga
