// Life keys on the play field: the key's revival.
#include <gtest/gtest.h>

#include "consumables_field.h"
#include "core/event_manager.h"
#include "player/controller_character.h"

namespace vortiga {
namespace {

TEST_F(Consumables, AKeyLetsTheHaltedRunGoOnOnce) {
  open(0, 1);
  auto& raised = h.countRaises(EventManager::KeyEvent);
  die();
  EXPECT_TRUE(shown("Key"));
  press("Key");
  EXPECT_EQ(raised.count, 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::keysCount), 0);
  EXPECT_EQ(h.find("KeyCount")->label()->text, "0");
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_FALSE(shown("Again"));
  EXPECT_FALSE(h.behaviour<ControllerCharacter>()->deathStarted);  // the next death counts
  die();
  EXPECT_TRUE(shown("Again"));
  EXPECT_FALSE(shown("Key"));  // no keys left: not offered
}

}  // namespace
}  // namespace vortiga
