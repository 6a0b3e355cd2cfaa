// The play field's hazards and friendly clouds: which layers touch, and the
// templates the spawners release.
#include "hazards/friend.h"
#include "hazards/lighting.h"
#include "hazards/lighting_friendly.h"
#include "hazards/rain_enemy.h"
#include "hazards/snow_enemy.h"
#include "hazards/toxic_enemy.h"
#include "scenes/layers.h"
#include "scenes/play_field/colliders.h"
#include "scenes/play_field/play_field.h"

namespace vortiga {

namespace {

using colliders::box;
using colliders::circle;

// The speed a new drifting instance moves at in its first frame; from its second
// frame on it follows the bus (6 rising to 10).
constexpr float kDriftStartSpeed = 6.0f;
// Hostile lightning: faster than the drops and slanting gently downwards.
constexpr int kLightningSpeed = 12;
constexpr float kLightningAngle = -0.6f;
// The shot skill's bolt.
constexpr int kFriendlyLightningSpeed = 14;

template <class Drift>
const Prefab& driftTemplate(Scene& s, const char* name, const char* tag, Sprite sprite,
                            Collider collider) {
  return *s.addPrefab(name, [=](GameObject& o) {
    o.setTag(tag);
    o.addSprite(sprite);
    o.addCollider(collider);
    o.addBehaviour<Drift>().speed = kDriftStartSpeed;
  });
}

// Which layers touch: hazards and friendly clouds meet the cloud and the borders;
// the bolt meets hazards and borders only; borders meet nothing else.
void setCollisionMatrix(Physics& physics) {
  for (int layer = 0; layer < 16; ++layer) {
    physics.setLayerCollision(layers::Border, layer, false);
    physics.setLayerCollision(layers::FriendlyLightning, layer, false);
  }
  physics.setLayerCollision(layers::Border, layers::Hazard, true);
  physics.setLayerCollision(layers::Border, layers::Friend, true);
  physics.setLayerCollision(layers::Border, layers::FriendlyLightning, true);
  physics.setLayerCollision(layers::FriendlyLightning, layers::Hazard, true);
  physics.setLayerCollision(layers::Hazard, layers::Hazard, false);
  physics.setLayerCollision(layers::Hazard, layers::Friend, false);
  physics.setLayerCollision(layers::Friend, layers::Friend, false);
}

}  // namespace

HazardTemplates buildHazards(Scene& s) {
  setCollisionMatrix(s.physics());
  const Prefab& rain = driftTemplate<RainEnemy>(
      s, "RainDrop", "Rain", Sprite{"rain_drop", {1, 1, 1, 1}, {0.42f, 0.64f}, 5},
      circle(0.2f, layers::Hazard));
  const Prefab& snow = driftTemplate<SnowEnemy>(s, "SnowFlake", "Snow",
                                                Sprite{"snow_flake", {1, 1, 1, 1}, {0.6f, 0.6f}, 5},
                                                circle(0.22f, layers::Hazard));
  const Prefab& toxic = driftTemplate<ToxicEnemy>(
      s, "ToxicDrop", "Toxic", Sprite{"toxic_drop", {1, 1, 1, 1}, {0.54f, 0.74f}, 5},
      circle(0.22f, layers::Hazard));
  const Prefab& friendCloud = driftTemplate<Friend>(
      s, "FriendCloud", "Friend", Sprite{"friend_cloud", {1, 1, 1, 1}, {1.1f, 0.75f}, 5},
      circle(0.38f, layers::Friend));
  const Prefab& lightning = *s.addPrefab("Lightning", [](GameObject& o) {
    o.setTag("Lighting");
    o.addSprite(Sprite{"lightning", {1, 1, 1, 1}, {0.5f, 1.2f}, 6});
    o.addCollider(box(0.3f, 1.0f, layers::Hazard));
    auto& l = o.addBehaviour<Lighting>();
    l.speed = kLightningSpeed;
    l.angle = kLightningAngle;
  });
  // Fired by the shot skill, which finds it by name.
  const Prefab& friendlyLightning = *s.addPrefab("FriendlyLightning", [](GameObject& o) {
    o.addSprite(Sprite{"friendly_lightning", {1, 1, 1, 1}, {1.2f, 0.4f}, 6});
    o.addCollider(box(1.0f, 0.3f, layers::FriendlyLightning));
    o.addBehaviour<LightingFriendly>().speed = kFriendlyLightningSpeed;
  });
  return {toxic, rain, snow, friendCloud, lightning, friendlyLightning};
}

}  // namespace vortiga
