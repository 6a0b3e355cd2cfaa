// The item spawner: the points it may repeat, and no lightning.
#include <gtest/gtest.h>

#include "spawn_rig.h"

namespace vortiga {
namespace {

TEST_F(Spawners, ItemsMayRepeatAPointAndNeverBringLightning) {
  open(2, [](Rig& r) { r.hazards->amountOfEnemiesToSpawn = 0; });
  h.stepSeconds(60);
  auto items = of({rig.item});
  ASSERT_GT(items.size(), 40u);
  int repeats = 0;
  for (std::size_t i = 1; i < items.size(); ++i) repeats += items[i].at == items[i - 1].at ? 1 : 0;
  EXPECT_GT(repeats, 0);
  for (auto& r : items) EXPECT_NEAR(r.rotation.angleZ(), kPointTurn, 1e-6f);
  EXPECT_EQ(spawns.size(), items.size());
}

}  // namespace
}  // namespace vortiga
