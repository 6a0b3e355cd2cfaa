#include "scenes/play_field.h"

#include "core/debug.h"
#include "core/event_manager.h"
#include "core/level.h"
#include "hazards/boss_hp_slider.h"
#include "player/controller_character.h"
#include "presentation/audio_manager.h"
#include "presentation/background_change.h"
#include "presentation/change_background.h"
#include "presentation/tutorial_helper.h"
#include "scenes/layers.h"
#include "scenes/presentation.h"
#include "scenes/scenes.h"
#include "scenes/ui.h"
#include "skills/key.h"
#include "skills/progress_bar.h"

namespace vortiga {

void buildPlayField(Scene& s) {
  const Backgrounds backgrounds = buildBackgrounds(s);

  // Sound: the effect players and the music player.
  GameObject& audioObject = s.createObject("AudioManager");
  auto& audio = audioObject.addBehaviour<AudioManager>();
  audio.takeItemSound = audioPlayer(s, audioObject, "TakeItemSound", "take_item");
  audio.levelUpSound = audioPlayer(s, audioObject, "LevelUpSound", "level_up");
  audio.bossSound = audioPlayer(s, audioObject, "BossSound", "boss");
  audio.deathSound = audioPlayer(s, audioObject, "DeathSound", "death");
  audio.hitSound = audioPlayer(s, audioObject, "HitSound", "hit");
  audio.shieldsound = audioPlayer(s, audioObject, "ShieldSound", "shield");
  audio.speedsound = audioPlayer(s, audioObject, "SpeedSound", "speed");
  audio.musicSound = audioPlayer(s, audioObject, "Music", "");
  audio.musicFiles = musicTracks();

  // The player's level (the analytics of Exit report it).
  auto& levelObject = ui::label(s, "Level", ui::rect(0, 1, 60, -40, 100, 50), "1", 30);
  auto& lvl = levelObject.addBehaviour<level>();

  // The skill charge bar over its dim track, and the boss's health bar.
  ui::image(s, "ProgressTrack", ui::rect(0.5f, 0, 0, 40, 300, 24), "bar",
            {0.2f, 0.25f, 0.4f, 0.45f});
  auto& bar =
      ui::image(s, "ProgressBar", ui::rect(0.5f, 0, 0, 40, 300, 24), "bar", {1, 0.85f, 0.3f, 1});
  bar.image()->filled = true;
  bar.image()->setFillAmount(0);
  auto& progress = bar.addBehaviour<ProgressBar>();
  auto& bossBar = s.createObject("BossHpSlider");
  bossBar.setUiRect(ui::rect(0.5f, 1, 0, -40, 400, 20));
  bossBar.addSlider().setValueWithoutNotify(1);
  auto& bossSlider = bossBar.addBehaviour<BossHpSlider>();
  bossBar.setActive(false);

  // The cloud and its ice block.
  GameObject& cloud = s.createObject("Cloud");
  cloud.setTag("Player");
  cloud.addSprite(Sprite{"cloud_player", {1, 1, 1, 1}, {1.3f, 0.9f}, 10});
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
  controller.progress = progress;
  controller.audioManager = audio;
  controller.sliderboss = bossSlider;

  // The bus and the three death buttons, hidden while a run goes on.
  GameObject& busObject = s.createObject("EventManager");
  auto& events = busObject.addBehaviour<EventManager>();
  Ref<EventManager> bus(events);
  GameObject& again =
      ui::button(s, "Again", ui::rect(0.5f, 0.5f, -320, 0, 260, 90), "Again", [bus] {
        if (bus) bus->ButtonAgain();
      });
  GameObject& exit = ui::button(s, "Exit", ui::rect(0.5f, 0.5f, 0, 0, 260, 90), "Menu", [bus] {
    if (bus) bus->GoToMenu();
  });
  GameObject& keyButton = ui::button(s, "Key", ui::rect(0.5f, 0.5f, 320, 0, 260, 90), "Key", [] {});
  auto& keyCount = ui::label(s, "KeyCount", ui::rect(0.5f, 0.5f, 430, 30, 60, 40), "0", 26,
                             {0.1f, 0.15f, 0.3f, 1});  // dark, as the button's own caption
  keyCount.transform().setParent(&keyButton, false);
  auto& key = keyButton.addBehaviour<Key>();
  key.btn = keyButton;
  key.text = keyCount;
  Ref<Key> keyRef(key);
  keyButton.button()->onClick.clear();
  keyButton.button()->bind([keyRef] {
    if (keyRef) keyRef->KeyStart();
  });
  // Again hides the three buttons itself; the bus hides them only on a key.
  ObjectRef againRef(again), exitRef(exit), keyObjectRef(keyButton);
  again.button()->bind([againRef, exitRef, keyObjectRef] {
    for (const ObjectRef* r : {&againRef, &exitRef, &keyObjectRef})
      if (GameObject* o = r->get()) o->setActive(false);
  });
  // Again also brings a new sky: a background picture, a colour pair and a fast breath of the shadow.
  Ref<BackgroundChange> pictures(backgrounds.pictures);
  Ref<ChangeBackground> colours(backgrounds.colours);
  again.button()->bind([pictures] {
    if (pictures) pictures->Again();
  });
  again.button()->bind([colours] {
    if (colours) colours->RandomBackground();
  });
  ui::localized(again, "Again");
  ui::localized(exit, "Menu");
  ui::localized(keyButton, "Key");
  for (GameObject* b : {&again, &exit, &keyButton}) b->setActive(false);
  events.AgainButton = again;
  events.ExitButton = exit;
  events.KeyButton = keyButton;
  events.levelScript = lvl;

  // A diagnostic control that kills the run at once.
  GameObject& debugControl = ui::button(
      s, "Debug", ui::rect(1, 0, -70, 30, 120, 44), "Die", [] {}, "button_small");
  auto& dbg = debugControl.addBehaviour<debug>();
  Ref<debug> dbgRef(dbg);
  debugControl.button()->onClick.clear();
  debugControl.button()->bind([dbgRef] {
    if (dbgRef) dbgRef->Death();
  });

  // The tutorial hand: shows a swipe beside the cloud until the first touch.
  GameObject& hand =
      ui::image(s, "TutorialHand", ui::rect(0.13f, 0.5f, 90, -40, 90, 90, 5), "hand");
  hand.addAnimator().setBool("move", true);
  ui::localized(ui::label(s, "TutorialText", ui::rect(0.5f, 0.5f, 0, 0, 700, 60),
                          "Swipe up and down to steer", 34),
                "SwipeToSteer")
      .transform()
      .setParent(&hand, false);
  GameObject& tutorial = s.createObject("TutorialHelper");
  tutorial.addBehaviour<TutorialHelper>().characterHandHelper = hand;

  buildFrameTimeOverlay(s);

  PlayField field{s, events, controller, audio, lvl, again, exit, keyButton};
  buildPlayFieldHazards(field);
}

}  // namespace vortiga
