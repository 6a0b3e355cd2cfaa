// The play field's boss fight: the boss's body ("Boss", which taps find), its
// hand and health bar, the shield boss, the three bolt templates, the attack
// point, the warning and the camera that shakes while a form is on.
#include <cmath>
#include <string>

#include "hazards/boss_control.h"
#include "hazards/boss_enemy.h"
#include "hazards/lighting.h"
#include "hazards/shield_enemy.h"
#include "hazards/spawn_manager.h"
#include "presentation/audio_manager.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/camera_shake.h"
#include "scenes/layers.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {

// --- authored numbers -------------------------------------------------------------------
// The bodies stand at the right edge; their pictures lie left of that point.
constexpr Vec3 kBossBodyOffset{-1.9f, 0, 0};
constexpr Vec2 kBossSize{3.6f, 3.0f};
constexpr Vec3 kShieldBodyOffset{-1.4f, 0, 0};
// Small enough that, bobbing 3 units up and down, it never reaches the pause control.
constexpr Vec2 kShieldBossSize{2.2f, 2.0f};
constexpr Vec3 kAttackPointOffset{-3.6f, -0.2f, 0};
constexpr Vec3 kShieldMuzzleOffset{-2.6f, 0, 0};
// The hint that shows where to tap, over the body at first.
constexpr Vec3 kHandOffset{-1.6f, -1.3f, 0};
// Boss bolts: slower than the spawner's lightning; the turned ones slant by
// the 8 degrees they are drawn turned.
constexpr int kBoltSpeed = 9;
constexpr float kBoltTurnDegrees = 8.0f;
constexpr int kAttackBatch = 5;
constexpr float kAttackWaitMin = 0.9f;
constexpr float kAttackWaitMax = 1.6f;

const Prefab* boltTemplate(Scene& s, const char* name, float slant) {
  return s.addPrefab(name, [slant](GameObject& o) {
    o.setTag("Lighting");
    o.addSprite(Sprite{"boss_bolt", {1, 1, 1, 1}, {1.3f, 0.5f}, 6});
    Collider c;
    c.shape = ShapeKind::Box;
    c.size = {1.0f, 0.3f};
    c.layer = layers::Hazard;
    o.addCollider(c);
    auto& l = o.addBehaviour<Lighting>();
    l.speed = kBoltSpeed;
    l.angle = slant;
  });
}

GameObject& picture(Scene& s, const char* name, GameObject& parent, Vec3 at, Sprite sprite) {
  GameObject& o = s.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  o.addSprite(std::move(sprite));
  o.addAnimator();
  return o;
}

// The camera: its animation's "shake" trembles the view.
GameObject& buildCamera(Scene& s) {
  GameObject& camera = s.createObject("MainCamera");
  camera.addAnimator().setBool("shake", false);
  camera.addBehaviour<CameraShake>();
  return camera;
}

// The boss: its body carries the collider that taps find; the attack point and
// the tapping hand are its children.
struct BossBody {
  GameObject& body;
  BossEnemy& boss;
  GameObject& look;
  GameObject& attackPoint;
  GameObject& hand;
};
BossBody buildBossBody(Scene& s) {
  GameObject& body = s.createObject("Boss");
  Collider c;
  c.shape = ShapeKind::Box;
  c.size = {kBossSize.x * 0.85f, kBossSize.y * 0.85f};
  c.offset = {kBossBodyOffset.x, kBossBodyOffset.y};
  c.layer = layers::Boss;
  body.addCollider(c);
  auto& bossEnemy = body.addBehaviour<BossEnemy>();
  GameObject& look =
      picture(s, "BossBody", body, kBossBodyOffset, Sprite{"boss", {1, 1, 1, 1}, kBossSize, 4});
  look.animator()->setBool("active", false);
  bossEnemy.anim = look;
  GameObject& attackPoint = s.createObject("BossAttackPoint", &body);
  attackPoint.transform().setLocalPosition(kAttackPointOffset);
  // A finger tapping (the steering hand's arrows would say swipe), beating.
  GameObject& hand =
      picture(s, "BossHand", body, kHandOffset, Sprite{"tap_hint", {1, 1, 1, 1}, {1.3f, 1.3f}, 13});
  hand.animator()->setBool("tap", true);
  return {body, bossEnemy, look, attackPoint, hand};
}

// The shield boss bobs at the right edge and fires from its muzzle.
struct ShieldBoss {
  GameObject& body;
  GameObject& look;
  GameObject& muzzle;
};
ShieldBoss buildShieldBoss(Scene& s) {
  GameObject& shieldBoss = s.createObject("ShieldBoss");
  shieldBoss.setTag("Immunity");
  shieldBoss.addBehaviour<ShieldEnemy>();
  GameObject& shieldLook = picture(s, "ShieldBossBody", shieldBoss, kShieldBodyOffset,
                                   Sprite{"shield_boss", {1, 1, 1, 1}, kShieldBossSize, 4});
  GameObject& muzzle = s.createObject("ShieldBossMuzzle", &shieldBoss);
  muzzle.transform().setLocalPosition(kShieldMuzzleOffset);
  return {shieldBoss, shieldLook, muzzle};
}

// Diagnostic controls (with --debug only): bring either form on at once.
void buildBossDebugControls(Scene& s, BossControl& fight) {
  GameObject& debugBoss =
      ui::button(s, "DebugBoss", ui::diagnosticRect(ui::rect(1, 1, -70, -220, 110, 50)), "Boss",
                 "button_small");
  ui::bind(debugBoss, ui::call<&BossControl::On>(fight));
  GameObject& debugShield =
      ui::button(s, "DebugShieldBoss", ui::diagnosticRect(ui::rect(1, 1, -70, -280, 110, 50)),
                 "Shield", "button_small");
  ui::bind(debugShield, ui::call<&BossControl::OnShieldBoss>(fight));
  for (GameObject* o : {&debugBoss, &debugShield}) o->setActive(debugControlsEnabled(s.settings()));
}

}  // namespace

BossFight buildBoss(Scene& s, BossHpSlider& bossSlider, AudioManager& audio,
                    SpawnManager& hazardSpawner) {
  // The boss's colliders only answer taps: nothing touches them, so no bolt of
  // the shot or the allies can take the boss off the field.
  for (int layer = 0; layer < 16; ++layer)
    s.physics().setLayerCollision(layers::Boss, layer, false);

  GameObject& camera = buildCamera(s);

  // Bolts: [0] flies straight; [1] is turned clockwise and climbs, [2] anticlockwise and falls.
  const float slant =
      static_cast<float>(kBoltSpeed) * std::tan(kBoltTurnDegrees * 3.14159265f / 180.0f);
  const Prefab* straight = boltTemplate(s, "BossLightning", 0.0f);
  const Prefab* up = boltTemplate(s, "BossLightningUp", slant);
  const Prefab* down = boltTemplate(s, "BossLightningDown", -slant);

  const BossBody boss = buildBossBody(s);
  const ShieldBoss shield = buildShieldBoss(s);

  // The warning beside the right edge, blinking while a form is on its way.
  GameObject& warning =
      ui::image(s, "BossWarning", ui::rect(1, 0.5f, -130, 0, 150, 150, 3), "warning");
  warning.addAnimator().setBool("blink", true);

  GameObject& fightObject = s.createObject("BossControl");
  auto& fight = fightObject.addBehaviour<BossControl>();
  fight.bossEnemy = boss.body;
  fight.sliderBoss = bossSlider.gameObject();
  fight.hand = boss.hand;
  fight.bossScript = boss.boss;
  fight.sliderScript = bossSlider;
  fight.audioManager = &audio;
  fight.shieldBoss = shield.body;
  fight.shieldBossPosition = shield.muzzle;
  fight.shield = shield.look;
  fight.spawnManager = &hazardSpawner;
  fight.lighting = {straight, up, down};
  fight.spawnPoints = {ObjectRef(boss.attackPoint)};
  fight.amountOfEnemiesToSpawn = kAttackBatch;
  fight.yieldTimeMin = kAttackWaitMin;
  fight.yieldTimeMax = kAttackWaitMax;
  fight.cameraAnimator = camera;
  fight.warning = warning;
  bossSlider.bossControl = ui::call<&BossControl::Off>(fight);

  for (GameObject* o : {&boss.body, &shield.body, &warning}) o->setActive(false);

  buildBossDebugControls(s, fight);
  return {fight, boss.look};
}

}  // namespace vortiga
