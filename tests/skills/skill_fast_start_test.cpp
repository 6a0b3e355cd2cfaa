// Fast-start charges on the play field: the fast start's window, speed and
// immunity, offered again while charges remain.
#include <gtest/gtest.h>

#include "consumables_field.h"
#include "core/event_manager.h"
#include "player/controller_character.h"

namespace vortiga {
namespace {

TEST_F(Consumables, AFastStartRunsTenTimesFasterForThirtyScaledSecondsWithImmunity) {
  open(2, 0);
  auto& raised = h.countRaises(EventManager::FastStartEvent);
  EXPECT_TRUE(shown("FastStartButton"));
  EXPECT_EQ(h.find("FastStartCount")->label()->text, "2");
  press("FastStartButton");
  EXPECT_EQ(h.time().timeScale, 10.0f);
  EXPECT_EQ(raised.count, 1);
  EXPECT_EQ(h.prefs->getInt(stored_keys::fastStartCount), 1);  // stored at once
  EXPECT_EQ(h.find("FastStartCount")->label()->text, "1");
  auto* cloud = h.behaviour<ControllerCharacter>();
  EXPECT_TRUE(cloud->isImmunity);
  // Fault mended: a second press while it runs spent a second charge for nothing.
  press("FastStartButton");
  EXPECT_EQ(raised.count, 1);
  EXPECT_EQ(fast->countOfItems, 1);
  h.stepSeconds(0.3);  // the button hides 2.5 s of scaled time into the run
  EXPECT_FALSE(shown("FastStartButton"));
  h.stepSeconds(2.5);
  EXPECT_EQ(h.time().timeScale, 10.0f);
  h.stepSeconds(0.2);
  EXPECT_EQ(h.time().timeScale, 1.0f);
  EXPECT_TRUE(cloud->isImmunity);  // 33 s in all
  h.stepSeconds(2.9);
  EXPECT_TRUE(cloud->isImmunity);
  h.stepSeconds(0.2);
  EXPECT_FALSE(cloud->isImmunity);
}

TEST_F(Consumables, AgainOffersTheFastStartAnewWhileChargesRemain) {
  open(1, 0);
  press("FastStartButton");
  die();
  press("Again");
  EXPECT_EQ(h.time().timeScale, 1.0f);  // Again cut the fast start short
  EXPECT_FALSE(h.behaviour<ControllerCharacter>()->isImmunity);
  h.stepSeconds(2.6);
  EXPECT_FALSE(shown("FastStartButton"));  // the last charge was spent: not offered again
  fast->add(1);
  die();
  press("Again");
  EXPECT_TRUE(shown("FastStartButton"));
  h.stepSeconds(2.6);
  EXPECT_FALSE(shown("FastStartButton"));
}

}  // namespace
}  // namespace vortiga
