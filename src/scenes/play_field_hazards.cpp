// The play field's hazards and friendly objects, their spawners and borders, the
// score and the pause menu.
#include <string>

#include "core/pause_menu.h"
#include "core/score.h"
#include "hazards/border.h"
#include "hazards/friend.h"
#include "hazards/lighting.h"
#include "hazards/lighting_friendly.h"
#include "hazards/rain_enemy.h"
#include "hazards/snow_enemy.h"
#include "hazards/spawn_items_manager.h"
#include "hazards/spawn_manager.h"
#include "hazards/toxic_enemy.h"
#include "scenes/layers.h"
#include "skills/play_control_guard.h"
#include "scenes/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {

// --- authored numbers -------------------------------------------------------------------
// The speed a new drifting instance moves at in its first frame; from its second
// frame on it follows the bus (6 rising to 10).
constexpr float kDriftStartSpeed = 6.0f;
// Hostile lightning: faster than the drops and slanting gently downwards.
constexpr int kLightningSpeed = 12;
constexpr float kLightningAngle = -0.6f;
// The shot skill's bolt.
constexpr int kFriendlyLightningSpeed = 14;

// Hazard spawner: the bounds start at the defaults of SpawnManager::Reset and
// shrink during play to 1.0 and 1.5.
constexpr int kHazardBatch = 10;
constexpr float kHazardWaitMin = 1.5f;
constexpr float kHazardWaitMax = 2.5f;
// Item spawner: a friendly cloud every 3 to 6 s.
constexpr int kItemBatch = 5;
constexpr float kItemWaitMin = 3.0f;
constexpr float kItemWaitMax = 6.0f;

// The camera shows x from -8.89 to 8.89; the cloud sits at x -6.58 and moves
// between heights -3.3 and 3.1.
constexpr float kHazardSpawnX = 10.0f;  // just off the right edge
constexpr float kHazardSpawnHeights[] = {-3.1f, -1.9f, -0.7f, 0.5f, 1.7f, 2.9f};
constexpr float kItemSpawnX = 10.5f;
constexpr float kItemSpawnHeights[] = {-2.7f, -1.0f, 0.7f, 2.4f};

// Borders: the left one behind the cloud and off screen, the right one beyond
// the spawn points (hazards spawn left of it and never meet it). Both are 20
// units thick and 40 high: a frame of 0.1 s at time scale 10 moves the fastest
// object (the bolt, 14 units a second) 14 units, and the slanting lightning
// stays well inside the height by the time it gets there.
constexpr float kBorderThickness = 20.0f;
constexpr float kBorderHeight = 40.0f;
constexpr float kLeftBorderInnerX = -9.2f;
constexpr float kRightBorderInnerX = 13.0f;

Collider circle(float radius, int layer) {
  Collider c;
  c.shape = ShapeKind::Circle;
  c.radius = radius;
  c.layer = layer;
  return c;
}

Collider box(float w, float h, int layer) {
  Collider c;
  c.shape = ShapeKind::Box;
  c.size = {w, h};
  c.layer = layer;
  return c;
}

template <class Drift>
const Prefab* driftTemplate(Scene& s, const char* name, const char* tag, Sprite sprite,
                            Collider collider) {
  return s.addPrefab(name, [=](GameObject& o) {
    o.setTag(tag);
    o.addSprite(sprite);
    o.addCollider(collider);
    o.addBehaviour<Drift>().speed = kDriftStartSpeed;
  });
}

GameObject& border(Scene& s, const char* name, float centreX) {
  GameObject& o = s.createObject(name);
  o.transform().setPosition({centreX, 0, 0});
  // The bolt spares what is tagged "Immunity", so the border that stops it stays.
  o.setTag("Immunity");
  o.addCollider(box(kBorderThickness, kBorderHeight, layers::Border));
  o.addBehaviour<Border>();
  return o;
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

void buildPlayFieldHazards(PlayField& field) {
  Scene& s = field.scene;
  setCollisionMatrix(s.physics());

  // --- templates ------------------------------------------------------------------------
  const Prefab* rain = driftTemplate<RainEnemy>(
      s, "RainDrop", "Rain", Sprite{"rain_drop", {1, 1, 1, 1}, {0.42f, 0.64f}, 5},
      circle(0.2f, layers::Hazard));
  const Prefab* snow = driftTemplate<SnowEnemy>(s, "SnowFlake", "Snow",
                                                Sprite{"snow_flake", {1, 1, 1, 1}, {0.6f, 0.6f}, 5},
                                                circle(0.22f, layers::Hazard));
  const Prefab* toxic = driftTemplate<ToxicEnemy>(
      s, "ToxicDrop", "Toxic", Sprite{"toxic_drop", {1, 1, 1, 1}, {0.54f, 0.74f}, 5},
      circle(0.22f, layers::Hazard));
  const Prefab* friendCloud = driftTemplate<Friend>(
      s, "FriendCloud", "Friend", Sprite{"friend_cloud", {1, 1, 1, 1}, {1.1f, 0.75f}, 5},
      circle(0.38f, layers::Friend));
  const Prefab* lightning = s.addPrefab("Lightning", [](GameObject& o) {
    o.setTag("Lighting");
    o.addSprite(Sprite{"lightning", {1, 1, 1, 1}, {0.5f, 1.2f}, 6});
    o.addCollider(box(0.3f, 1.0f, layers::Hazard));
    auto& l = o.addBehaviour<Lighting>();
    l.speed = kLightningSpeed;
    l.angle = kLightningAngle;
  });
  // Fired by the shot skill, which finds it by name.
  s.addPrefab("FriendlyLightning", [](GameObject& o) {
    o.addSprite(Sprite{"friendly_lightning", {1, 1, 1, 1}, {1.2f, 0.4f}, 6});
    o.addCollider(box(1.0f, 0.3f, layers::FriendlyLightning));
    o.addBehaviour<LightingFriendly>().speed = kFriendlyLightningSpeed;
  });

  // --- spawners -------------------------------------------------------------------------
  GameObject& hazardSpawner = s.createObject("SpawnManager");
  auto& hazards = hazardSpawner.addBehaviour<SpawnManager>();
  field.hazardSpawner = &hazards;
  // The toxic drop comes first, so lightning follows a quarter of the spawns.
  hazards.mobTemplates = {toxic, rain, rain, snow};
  hazards.lighting = lightning;
  hazards.amountOfEnemiesToSpawn = kHazardBatch;
  hazards.yieldTimeMin = kHazardWaitMin;
  hazards.yieldTimeMax = kHazardWaitMax;
  int n = 0;
  for (float y : kHazardSpawnHeights) {
    GameObject& p = s.createObject("HazardSpawnPoint" + std::to_string(++n));
    p.transform().setPosition({kHazardSpawnX, y, 0});
    hazards.spawnPoints.emplace_back(p);
  }

  GameObject& itemSpawner = s.createObject("SpawnItemsManager");
  auto& items = itemSpawner.addBehaviour<SpawnItemsManager>();
  items.mobTemplates = {friendCloud};
  items.amountOfEnemiesToSpawn = kItemBatch;
  items.yieldTimeMin = kItemWaitMin;
  items.yieldTimeMax = kItemWaitMax;
  n = 0;
  for (float y : kItemSpawnHeights) {
    GameObject& p = s.createObject("ItemSpawnPoint" + std::to_string(++n));
    p.transform().setPosition({kItemSpawnX, y, 0});
    items.spawnPoints.emplace_back(p);
  }

  // --- borders --------------------------------------------------------------------------
  border(s, "BorderLeft", kLeftBorderInnerX - kBorderThickness / 2);
  border(s, "BorderRight", kRightBorderInnerX + kBorderThickness / 2);

  // --- score ----------------------------------------------------------------------------
  GameObject& scoreObject =
      ui::label(s, "Score", ui::rect(1, 1, -180, -40, 320, 50), "0000000000", 34);
  auto& points = scoreObject.addBehaviour<score>();
  Ref<score> scoreRef(points);
  // Again stores a new best and counts from 0; Exit stores it before the menu loads.
  field.againButton.button()->bind([scoreRef] {
    if (scoreRef) scoreRef->StartAgain();
  });
  auto& exitCalls = field.exitButton.button()->onClick;
  exitCalls.insert(exitCalls.begin(), [scoreRef] {
    if (scoreRef) scoreRef->SaveScore();
  });

  // --- pause ----------------------------------------------------------------------------
  GameObject& pauseObject = s.createObject("PauseMenu");
  auto& pause = pauseObject.addBehaviour<PauseMenu>();
  pause.scoreScript = points;
  Ref<PauseMenu> pauseRef(pause);
  GameObject& panel = ui::image(s, "PausePanel", ui::rect(0.5f, 0.5f, 0, 0, 520, 320, 40), "panel",
                                {0.1f, 0.15f, 0.3f, 0.85f});
  ui::localized(ui::label(s, "PauseTitle", ui::rect(0.5f, 0.5f, 0, 80, 400, 60, 41), "Paused", 44),
                "Paused")
      .transform()
      .setParent(&panel, false);
  GameObject& resume =
      ui::button(s, "Resume", ui::rect(0.5f, 0.5f, 0, -50, 260, 90, 41), "Resume", [] {});
  resume.transform().setParent(&panel, false);
  ui::localized(resume, "Resume");
  ObjectRef panelRef(panel);
  resume.button()->onClick.clear();
  resume.button()->bind([pauseRef, panelRef] {
    if (pauseRef) pauseRef->UnPause();
    if (GameObject* p = panelRef.get()) p->setActive(false);
  });
  // While the death buttons show the run is halted already; pausing (and then
  // resuming) there would set the dead run going again behind them.
  ObjectRef deathButtonsRef(field.againButton);
  GameObject& pauseControl = ui::button(
      s, "Pause", ui::rect(1, 1, -70, -100, 110, 50), "Pause",
      [pauseRef, panelRef, deathButtonsRef] {
        if (GameObject* again = deathButtonsRef.get(); again && again->activeInHierarchy()) return;
        if (pauseRef) pauseRef->Pause();
        if (GameObject* p = panelRef.get()) p->setActive(true);
      },
      "button_small");
  ui::localized(pauseControl, "Pause");
  panel.setActive(false);
  field.pausePanel = &panel;
  field.guard->pausePanel = panel;
}

}  // namespace vortiga
