// The bus of the play field and the three buttons of a halted run: Again,
// Menu (named Exit) and Key, hidden while a run goes on; drawn over the dim
// cover of the death screen.
#include <utility>

#include "core/event_manager.h"
#include "core/exp.h"
#include "core/level.h"
#include "core/score.h"
#include "economy/coins.h"
#include "hazards/boss_control.h"
#include "presentation/background_change.h"
#include "presentation/change_background.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"
#include "skills/key.h"

namespace vortiga {

DeathButtons buildDeathButtons(Scene& s, level& lvl) {
  GameObject& busObject = s.createObject("EventManager");
  auto& events = busObject.addBehaviour<EventManager>();
  GameObject& again = ui::button(s, "Again", ui::rect(0.5f, 0.5f, -320, 0, 260, 90, 31), "Again");
  GameObject& exit = ui::button(s, "Exit", ui::rect(0.5f, 0.5f, 0, 0, 260, 90, 31), "Menu");
  GameObject& keyButton = ui::button(s, "Key", ui::rect(0.5f, 0.5f, 320, 0, 260, 90, 31), "Key");
  auto& keyCount = ui::label(s, "KeyCount", ui::rect(0.5f, 0.5f, 430, 30, 60, 40, 32), "0", 26,
                             {0.1f, 0.15f, 0.3f, 1});  // dark, as the button's own caption
  ui::under(keyButton, keyCount);
  auto& key = keyButton.addBehaviour<Key>();
  key.btn = keyButton;
  key.text = keyCount;
  ui::localized(again, "Again");
  ui::localized(exit, "Menu");
  ui::localized(keyButton, "Key");
  for (GameObject* b : {&again, &exit, &keyButton}) b->setActive(false);
  events.AgainButton = again;
  events.ExitButton = exit;
  events.KeyButton = keyButton;
  events.levelScript = lvl;
  return {events, again, exit, keyButton, key};
}

void bindDeathButtons(Scene& s, const DeathButtons& buttons, const DeathButtonCalls& calls) {
  EventManager& events = buttons.events;
  GameObject& again = buttons.again;
  GameObject& exit = buttons.exit;
  GameObject& keyButton = buttons.keyButton;
  // What the score stores, then the run's experience, level and coins, in one
  // transaction.
  const auto storeRun = [&](ui::Binding scoreCall) {
    return ui::together(
        s.prefs(), std::move(scoreCall), ui::call<&exp::SaveExp>(calls.progress.experience),
        ui::call<&level::SaveLvl>(calls.levelScript), ui::call<&Coins::Save>(calls.progress.coins));
  };
  // Again raises AgainEvent and hides the three buttons itself (the bus hides
  // them only on a key); a boss that is on leaves, so the new run starts on a
  // quiet field; then the score stores a new best and counts from 0, and the
  // run's experience, level and coins are stored, all four together.
  ui::bind(again, ui::call<&EventManager::ButtonAgain>(events), ui::hide(again), ui::hide(exit),
           ui::hide(keyButton), ui::call<&BossControl::OffButton>(calls.boss),
           storeRun(ui::call<&score::StartAgain>(calls.points)),
           // and a new sky: a background picture and a fast breath of its
           // shadow, and a colour pair.
           ui::call<&BackgroundChange::Again>(calls.sky.pictures),
           ui::call<&ChangeBackground::RandomBackground>(calls.sky.colours));
  // Exit stores the best score and the run's progress, together, before the
  // menu loads.
  ui::bind(exit, storeRun(ui::call<&score::SaveScore>(calls.points)),
           ui::call<&EventManager::GoToMenu>(events));
  ui::bind(keyButton, ui::call<&Key::KeyStart>(buttons.key));
}

}  // namespace vortiga
