// The play field's skills: the four characters' skill buttons (only the chosen
// one shows), the shield, the speed effect, the allies and their volley points,
// and the guard that keeps these controls still while the run is halted.
#include <functional>
#include <vector>

#include "player/controller_character.h"
#include "presentation/audio_manager.h"
#include "scenes/guarded.h"
#include "scenes/play_field.h"
#include "scenes/ui.h"
#include "skills/beard_skill.h"
#include "skills/cool_skill.h"
#include "skills/evil_skill.h"
#include "skills/play_control_guard.h"
#include "skills/progress_bar.h"
#include "skills/skill_fast_start.h"
#include "skills/skill_button_view.h"
#include "skills/skill_select.h"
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

GameObject& skillButton(Scene& s, const char* name, const char* art, ProgressBar& progress) {
  GameObject& o = ui::image(s, name, ui::rect(1, 0, -110, 115, 150, 150, 2), art);
  o.addButton();
  o.addAnimator();
  auto& view = o.addBehaviour<SkillButtonView>();
  view.progress = progress;
  return o;
}

GameObject& effect(Scene& s, const char* name, GameObject* parent, Sprite sprite) {
  GameObject& o = s.createObject(name, parent);
  o.addSprite(std::move(sprite));
  o.addAnimator();
  o.setActive(false);
  return o;
}

}  // namespace

void buildPlayFieldSkills(PlayField& field) {
  Scene& s = field.scene;
  ProgressBar& progress = *field.progress;
  GameObject& cloud = *field.cloud;
  ControllerCharacter& controller = field.controller;

  PlayControlGuard& guard = *field.guard;

  // The characters ride on the cloud; each carries its own skill.
  GameObject* character[SkillSelect::characterCount];
  for (int i = 0; i < SkillSelect::characterCount; ++i)
    character[i] = &s.createObject("Character" + std::to_string(i), &cloud);

  // 0: the shot.
  auto& usual = character[0]->addBehaviour<UsualSkill>();
  usual.lightingFriend = s.findPrefab("FriendlyLightning");
  usual.progress = progress;
  usual.positionOfUsual = cloud;

  // 1: the shield, round the cloud.
  GameObject& shield = effect(s, "Shield", nullptr, Sprite{"shield_bubble", {1, 1, 1, 0.9f}, {2.0f, 1.7f}, 12});
  auto& cool = character[1]->addBehaviour<CoolSkill>();
  cool.progress = progress;
  cool.anim = shield;
  cool.shield = shield;
  cool.shieldPosition = &shield.transform();
  cool.audioManager = field.audio;

  // 2: the speed, with streaks behind the cloud.
  GameObject& speed = effect(s, "SpeedEffect", nullptr, Sprite{"speed_trail", {1, 1, 1, 0.9f}, {2.4f, 1.2f}, 9});
  auto& evil = character[2]->addBehaviour<EvilSkill>();
  evil.progress = progress;
  evil.anim = speed;
  evil.speed = speed;
  evil.speedPosition = &speed.transform();
  evil.speedCharacterPosition = &cloud.transform();
  evil.audioManager = field.audio;

  // 3: the allies, each with a volley point in front of it.
  auto& beard = character[3]->addBehaviour<BeardSkill>();
  beard.progress = progress;
  int n = 0;
  for (const Vec3& at : kAllyOffsets) {
    GameObject& ally = effect(s, ("Ally" + std::to_string(++n)).c_str(), &cloud,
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
  beard.lighting = s.findPrefab("FriendlyLightning");
  beard.amountOfEnemiesToSpawn = kVolleyBatch;
  beard.yieldTimeMin = kVolleyWaitMin;
  beard.yieldTimeMax = kVolleyWaitMax;

  // The buttons, in character order. The shield's asks the controller for the
  // immunity first: the skill empties the bar that the controller tests.
  GameObject& shot = skillButton(s, "SkillShot", "skill_shot", progress);
  shot.button()->bind(ui::guarded(guard, {ui::callWhileAlive<&UsualSkill::StartUsualSkill>(usual)}));
  GameObject& shieldButton = skillButton(s, "SkillShield", "skill_shield", progress);
  shieldButton.button()->bind(ui::guarded(guard, {ui::callWhileAlive<&ControllerCharacter::ImmunityCoolStart>(controller),
                                              ui::callWhileAlive<&CoolSkill::StartImmunity>(cool)}));
  GameObject& speedButton = skillButton(s, "SkillSpeed", "skill_speed", progress);
  speedButton.button()->bind(ui::guarded(guard, {ui::callWhileAlive<&EvilSkill::StartSpeed>(evil)}));
  GameObject& alliesButton = skillButton(s, "SkillAllies", "skill_allies", progress);
  alliesButton.button()->bind(ui::guarded(guard, {ui::callWhileAlive<&BeardSkill::StartBeardSkill>(beard)}));

  GameObject& select = s.createObject("SkillSelect");
  auto& choice = select.addBehaviour<SkillSelect>();
  for (GameObject* c : character) choice.characters.emplace_back(c);
  for (GameObject* b : {&shot, &shieldButton, &speedButton, &alliesButton})
    choice.buttonSkills.emplace_back(b);

  // The fast start: its button shows for the first moments of a run while
  // charges remain. Its behaviour stands apart, since hiding the button stops
  // the routines of what it carries.
  GameObject& fastButton =
      ui::image(s, "FastStartButton", ui::rect(0, 0, 110, 115, 150, 150, 2), "fast_start");
  fastButton.addButton();
  GameObject& fastCount = ui::label(s, "FastStartCount", ui::rect(0, 0, 165, 60, 60, 44, 3), "0",
                                    30, {1, 0.95f, 0.7f, 1});
  fastCount.transform().setParent(&fastButton, false);
  GameObject& fastObject = s.createObject("FastStart");
  auto& fast = fastObject.addBehaviour<skillFastStart>();
  fast.image = fastButton;
  fast.label = fastCount;
  fastButton.button()->bind(ui::guarded(guard, {ui::callWhileAlive<&skillFastStart::FastStart>(fast)}));
}

}  // namespace vortiga
