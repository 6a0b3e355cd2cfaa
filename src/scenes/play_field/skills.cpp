// The play field's skills: four characters riding on the cloud, each with its
// skill; their skill buttons (only the chosen character's shows); the shield,
// the speed effect, the allies and their volley points; and the play controls
// that keep these buttons still while the run is halted.
#include <iterator>
#include <string>

#include "core/debug.h"
#include "player/character_select_in_game.h"
#include "player/controller_character.h"
#include "presentation/audio_manager.h"
#include "presentation/progress_bar.h"
#include "scenes/play_field/play_field.h"
#include "scenes/ui.h"
#include "skills/beard_skill.h"
#include "skills/cool_skill.h"
#include "skills/evil_skill.h"
#include "skills/play_controls.h"
#include "skills/skill_button_view.h"
#include "skills/usual_skill.h"

namespace vortiga {

namespace {

// --- authored numbers -------------------------------------------------------------------
// Allies fly above and below the cloud, a little behind it.
constexpr Vec3 kAllyOffsets[] = {{-0.35f, 1.45f, 0}, {-0.35f, -1.45f, 0}};
// Volley points: in front of the cloud, and in front of each ally.
constexpr Vec3 kVolleyOffsets[] = {{0.75f, 0, 0}, {0.4f, 1.45f, 0}, {0.4f, -1.45f, 0}};
constexpr int kVolleyBatch = 3;
constexpr float kVolleyWaitMin = 0.45f;
constexpr float kVolleyWaitMax = 0.75f;

// The skill buttons share one place at the bottom right; only one shows.
GameObject& skillButton(Scene& s, const char* name, const char* art, ProgressBar& progress) {
  GameObject& o = ui::image(s, name, ui::rect(1, 0, -110, 115, 150, 150, 2), art);
  o.addButton();
  o.addAnimator();
  o.addBehaviour<SkillButtonView>().progress = progress;
  return o;
}

GameObject& effect(Scene& s, std::string name, GameObject* parent, Sprite sprite) {
  GameObject& o = s.createObject(std::move(name), parent);
  o.addSprite(std::move(sprite));
  o.addAnimator();
  o.setActive(false);
  return o;
}

}  // namespace

SkillControls buildSkills(Scene& s, const SkillNeeds& needs) {
  ProgressBar& progress = needs.progress;
  GameObject& cloud = needs.player.cloud;

  // The characters ride on the cloud (character.cpp); character i carries skill i.
  const Riders& character = needs.characters.riders;

  // 0: the shot, from the cloud.
  auto& usual = character[0]->addBehaviour<UsualSkill>();
  usual.lightingFriend = &needs.friendlyLightning;
  usual.progress = progress;
  usual.positionOfUsual = cloud;

  // 1: the shield round the cloud (the character rides on it, so the shield follows).
  GameObject& shield =
      effect(s, "Shield", nullptr, Sprite{"shield_bubble", {1, 1, 1, 0.9f}, {2.0f, 1.7f}, 12});
  auto& cool = character[1]->addBehaviour<CoolSkill>();
  cool.progress = progress;
  cool.anim = shield;
  cool.shield = shield;
  cool.shieldPosition = &shield.transform();
  cool.audioManager = &needs.audio;

  // 2: the speed, with streaks behind the cloud.
  GameObject& speed =
      effect(s, "SpeedEffect", nullptr, Sprite{"speed_trail", {1, 1, 1, 0.9f}, {2.4f, 1.2f}, 9});
  auto& evil = character[2]->addBehaviour<EvilSkill>();
  evil.progress = progress;
  evil.anim = speed;
  evil.speed = speed;
  evil.speedPosition = &speed.transform();
  evil.speedCharacterPosition = &cloud.transform();
  evil.audioManager = &needs.audio;

  // 3: the allies above and below the cloud, and three volley points.
  auto& beard = character[3]->addBehaviour<BeardSkill>();
  beard.progress = progress;
  int n = 0;
  for (const Vec3& at : kAllyOffsets) {
    GameObject& ally = effect(s, "Ally" + std::to_string(++n), &cloud,
                              Sprite{"ally_cloud", {1, 1, 1, 1}, {1.0f, 0.7f}, 10});
    ally.transform().setLocalPosition(at);
    beard.usuals.emplace_back(ally);
  }
  n = 0;
  for (const Vec3& at : kVolleyOffsets) {
    GameObject& p = s.createObject("VolleyPoint" + std::to_string(n++), &cloud);
    p.transform().setLocalPosition(at);
    beard.spawnPoints.emplace_back(p);
  }
  beard.lighting = &needs.friendlyLightning;
  beard.amountOfEnemiesToSpawn = kVolleyBatch;
  beard.yieldTimeMin = kVolleyWaitMin;
  beard.yieldTimeMax = kVolleyWaitMax;

  // The four skill buttons, in character order; the chosen character's shows.
  constexpr const char* names[] = {"SkillShot", "SkillShield", "SkillSpeed", "SkillAllies"};
  constexpr const char* arts[] = {"skill_shot", "skill_shield", "skill_speed", "skill_allies"};
  std::array<GameObject*, 4> buttons{};
  static_assert(std::size(names) == std::tuple_size_v<decltype(buttons)>);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = &skillButton(s, names[i], arts[i], progress);
    needs.characters.select.buttonSkills.emplace_back(buttons[i]);
  }

  auto& controls = s.createObject("PlayControls").addBehaviour<PlayControls>();
  controls.controller = needs.player.controller;
  controls.deathButton = needs.againButton;
  controls.pausePanel = needs.pausePanel;
  controls.usualSkill = usual;
  controls.coolSkill = cool;
  controls.evilSkill = evil;
  controls.beardSkill = beard;
  controls.diagnostic = needs.diagnostic;
  return {controls, buttons};
}

void bindPlayControls(const SkillControls& skills, GameObject& fastStartButton, debug& diagnostic) {
  PlayControls& controls = skills.controls;
  ui::bind(*skills.buttons[0], ui::call<&PlayControls::ShotControl>(controls));
  ui::bind(*skills.buttons[1], ui::call<&PlayControls::ShieldControl>(controls));
  ui::bind(*skills.buttons[2], ui::call<&PlayControls::SpeedControl>(controls));
  ui::bind(*skills.buttons[3], ui::call<&PlayControls::AlliesControl>(controls));
  ui::bind(fastStartButton, ui::call<&PlayControls::FastStartControl>(controls));
  ui::bind(diagnostic.gameObject(), ui::call<&PlayControls::DieControl>(controls));
}

}  // namespace vortiga
