// The player's cloud, its ice block, its controller and its health on screen.
// The cloud's pictures are its characters (character.cpp).
#include "player/controller_character.h"
#include "player/health_view.h"
#include "presentation/audio_manager.h"
#include "presentation/boss_hp_slider.h"
#include "presentation/progress_bar.h"
#include "scenes/layers.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"

namespace vortiga {

PlayerCloud buildCloud(Scene& s, ProgressBar& progress, AudioManager& audio,
                       BossHpSlider& bossSlider) {
  GameObject& cloud = s.createObject("Cloud");
  cloud.setTag("Player");
  cloud.addAnimator();
  Collider body;
  body.shape = ShapeKind::Circle;
  body.radius = 0.42f;
  body.layer = layers::Player;
  cloud.addCollider(body);
  GameObject& ice = s.createObject("Ice");
  ice.addSprite(Sprite{"ice", {0.75f, 0.9f, 1, 0.85f}, {1.5f, 1.1f}, 11});
  ice.addAnimator();
  ice.setActive(false);
  auto& controller = cloud.addBehaviour<ControllerCharacter>();
  controller.ice = ice;
  controller.iceAnim = ice;
  controller.icePosition = &ice.transform();
  controller.progress = &progress;
  controller.audioManager = &audio;
  controller.sliderboss = &bossSlider;

  // The cloud's health in drops below the level, and a snowflake while frozen.
  auto& health = s.createObject("HealthView").addBehaviour<HealthView>();
  health.controller = controller;
  for (int i = 0; i < 2; ++i)
    health.drops.emplace_back(ui::image(s, "HealthDrop" + std::to_string(i + 1),
                                        ui::rect(0, 1, 38 + 44.0f * i, -100, 34, 46),
                                        "health_drop"));
  GameObject& frozen = ui::image(s, "FrozenMark", ui::rect(0, 1, 132, -100, 46, 46), "snow_flake");
  frozen.setActive(false);
  health.frozen = frozen;
  return {cloud, controller};
}

}  // namespace vortiga
