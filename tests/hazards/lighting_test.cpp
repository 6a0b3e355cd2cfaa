// The bolts, hostile and friendly, fly at their own speed.
#include "hazards/lighting.h"

#include <gtest/gtest.h>

#include "core/event_manager.h"
#include "hazards/lighting_friendly.h"
#include "unit_scene.h"

namespace vortiga {
namespace {

using test::unitTemplate;

// Flies a hostile and a friendly bolt side by side and checks that neither takes the shared hazard
// speed.
TEST_F(Hazards, BoltsFlyAtTheirOwnSpeedWhateverTheBusSays) {
  const Prefab* bolt = nullptr;
  const Prefab* shot = nullptr;
  test::openUnitScene(h, [&](Scene& s) {
    bolt = unitTemplate<Lighting>(s, "L", "Lighting", [](Lighting& l) {
      l.speed = 12;
      l.angle = -0.6f;
    });
    shot = unitTemplate<LightingFriendly>(s, "LF", "Untagged");
  });
  // 7 differs from both 12 and 10, so a bolt that followed the bus would miss its expected place.
  EventManager::speedEnemy = 7;
  GameObject& l = spawn(bolt, {5, 1, 0});
  GameObject& f = spawn(shot, {-5, 1, 0});
  h.step(10);
  const float dt = h.time().deltaTime;
  EXPECT_NEAR(x(l), 5 - 10 * 12 * dt, 1e-4f);
  // The angle acts as a vertical speed not multiplied by 12: ten frames of 1/60 s at -0.6 lower y
  // from 1 to 0.9.
  EXPECT_NEAR(y(l), 1 - 10 * 0.6f * dt, 1e-4f);
  EXPECT_NEAR(x(f), -5 + 10 * 10 * dt, 1e-4f);  // 10 unless the template says otherwise
  EXPECT_EQ(y(f), 1.0f);
}

}  // namespace
}  // namespace vortiga
