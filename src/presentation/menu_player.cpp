/*
 * Copies the stored choices and balances into fields and draws the menu from them. Show does the
 * full read on activation and when the last open panel closes; between those, onUpdate refreshes
 * only the badge, at a fixed interval. The badge joins the pending spin cached by Show with the
 * advertisement's present state.
 */
#include "presentation/menu_player.h"

#include <string>

#include "ads/admob.h"
#include "economy/roulette.h"
#include "persistence/flag_strings.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/preferences.h"
#include "player/character_select_in_game.h"
#include "player/hat_spawn.h"
#include "presentation/localized_format.h"
#include "presentation/menu_panel.h"

namespace vortiga {

namespace {
constexpr int kLastHat = 17;
}  // namespace

void MenuPlayer::onActivate() {
  panels_.clear();
  for (MenuPanel* p : scene().findBehaviours<MenuPanel>()) panels_.emplace_back(*p);
  Show();
}

void MenuPlayer::onUpdate() {
  bool open = false;
  for (const Ref<MenuPanel>& p : panels_)
    if (const MenuPanel* panel = p.get()) open = open || panel->isOpen();
  // True only on the update where an open panel is gone. MenuPanel::Open closes the other panel
  // and activates its own in one call, so moving from panel to panel does not count as closed.
  const bool closed = panelOpen_ && !open;
  panelOpen_ = open;
  if (closed) {
    Show();
    return;
  }
  // Real time: the menu's clock may stand while an advertisement shows.
  const double now = scene().time().unscaledTime;
  if (now < nextRefresh_) return;
  nextRefresh_ = now + kRefreshSeconds;
  ShowBadge();
}

void MenuPlayer::ShowBadge() {
  spinBadge = spinReady();
  if (GameObject* o = wheelBadge.get()) o->setActive(spinBadge);
}

void MenuPlayer::Show() {
  const Preferences& prefs = scene().prefs();
  chosenCharacter = CharacterSelectInGame::chosenCharacter(
      flag_strings::read(kCharacterFlags), CharacterSelectInGame::characterCount);
  chosenHat = HatSpawn::chosenHat(flag_strings::read(kHatFlags), kLastHat);
  coins = SPlayerPrefs::GetInt(stored_keys::coins);
  bestscore = prefs.getInt(stored_keys::score, 0);
  lvl = prefs.getInt(stored_keys::lvl, 0);
  // Kept for ShowBadge, which runs between full reads and would otherwise have to go back to
  // storage.
  pendingSpin_ = roulette::HasPendingSpin();

  // An index past the end of characterArt leaves the picture as it was.
  if (GameObject* o = character.get(); o && o->image() &&
                                       chosenCharacter < static_cast<int>(characterArt.size()))
    o->image()->art = characterArt[static_cast<std::size_t>(chosenCharacter)];
  if (GameObject* o = hat.get()) {
    // Hat 3 gives the art "hat_3"; 0 means no hat, so the art is left alone and the picture
    // hidden.
    if (o->image() && chosenHat > 0) o->image()->art = "hat_" + std::to_string(chosenHat);
    o->setActive(chosenHat > 0);
  }
  if (GameObject* o = coinsText.get(); o && o->label()) o->label()->setText(std::to_string(coins));
  if (GameObject* o = bestText.get())
    if (auto* f = o->getBehaviour<LocalizedFormat>()) f->set("BestNumber", bestscore);
  if (GameObject* o = levelText.get())
    if (auto* f = o->getBehaviour<LocalizedFormat>()) f->set("LevelNumber", lvl);
  ShowBadge();
}

bool MenuPlayer::spinReady() const {
  // An earned spin shows the badge even with no advertisement object.
  if (pendingSpin_) return true;
  const AdmobRewarded* ad = rewarded.get();
  return ad && ad->spinCanBeEarned();
}

}  // namespace vortiga
