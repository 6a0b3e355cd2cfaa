// How the field answers the player, drawn over what the run's rules move: the
// hurt faces, the burst and the flash of a death, the coins flying to the
// counter, the fast start's trail, mark and immunity, what the death screen
// tells of the run, and a beaten boss's burst and banner. Made last, so each
// of these behaviours follows a frame the others have finished.
#include "core/death_screen.h"
#include "core/exp.h"
#include "core/level.h"
#include "core/score.h"
#include "economy/coins.h"
#include "player/controller_character.h"
#include "presentation/boss_beaten.h"
#include "presentation/coin_flight.h"
#include "presentation/impact.h"
#include "presentation/run_summary.h"
#include "scenes/play_field/play_field.h"
#include "scenes/presentation.h"
#include "scenes/ui.h"
#include "skills/fast_start_view.h"
#include "skills/skill_fast_start.h"

namespace vortiga {

namespace {

// Prepares the visual and audible answers to what happens in a run. Each builder makes its
// pictures and labels, most of them hidden, then hands them, with what it needs from the rest of
// the field, to one behaviour on an object of its own; the timing is left to those behaviours.
// Burst, coin and boss sounds share one parent object, made first. The cloud, the coin label and
// the death cover must already be built, since pieces here are attached to them or copy their
// look.
constexpr int kFlyingCoins = 6;
const Color kGold{1, 0.88f, 0.45f, 1};

// Makes a sprite in the world rather than on the screen, switched off and with its animation flag
// false. A caller that wants the animation running as soon as the picture is shown must set the
// flag to true afterwards, as the trail and the glow do. With a null parent the picture stands
// alone and follows nothing.
GameObject& worldPicture(Scene& s, const char* name, GameObject* parent, Sprite sprite,
                         const char* flag) {
  GameObject& o = s.createObject(name, parent);
  o.addSprite(std::move(sprite));
  o.addAnimator().setBool(flag, false);
  o.setActive(false);
  return o;
}

void buildImpact(Scene& s, const FeedbackNeeds& needs, GameObject& sounds) {
  GameObject& burst = worldPicture(s, "CloudBurst", nullptr,
                                   Sprite{"burst_piece", {1, 1, 1, 1}, {1.5f, 1.5f}, 14}, "burst");
  // Order 29 puts the flash one step below the death cover at 30, so the cover, its texts and the
  // buttons at 31 are drawn over it.
  GameObject& flash = ui::image(s, "DeathFlash", ui::rect(0.5f, 0.5f, 0, 0, 1280, 720, 29), "flash",
                                {1, 1, 1, 0.7f});
  flash.addAnimator().setBool("flash", false);
  flash.setActive(false);
  auto& impact = s.createObject("Impact").addBehaviour<Impact>();
  impact.cloud = needs.player.cloud;
  for (GameObject* c : needs.faces) impact.faces.emplace_back(*c);
  impact.burst = burst;
  impact.flash = flash;
  impact.burstSound = audioPlayer(s, sounds, "BurstSound", "burst");
}

void buildCoinFlight(Scene& s, const FeedbackNeeds& needs, GameObject& sounds) {
  // The counter stands where the coins' own label is; that one keeps the
  // balance as the run's rules write it, unseen.
  GameObject& own = needs.progress.coinsText;
  GameObject& counter = ui::label(s, "CoinsCounter", *own.uiRect(), own.label()->text,
                                  own.label()->fontSize, own.label()->color);
  counter.label()->align = own.label()->align;
  // Only the alpha is cleared, so the label stays active and keeps its text. This must come after
  // the counter is made: the counter copies this colour, and would be transparent too if the alpha
  // were already 0.
  own.label()->color.a = 0;
  auto& flight = s.createObject("CoinFlight").addBehaviour<CoinFlight>();
  flight.coins = needs.progress.coins;
  flight.source = needs.player.cloud;
  flight.counter = counter;
  flight.target = needs.progress.coinIcon;
  // All the flying coins are made up front and stay hidden; their place at 0, 0 is only a start.
  // Order 20 keeps them under the flash and the death cover.
  for (int i = 0; i < kFlyingCoins; ++i) {
    GameObject& coin =
        ui::image(s, "FlyingCoin" + std::to_string(i), ui::rect(0, 0, 0, 0, 30, 30, 20), "coin");
    coin.setActive(false);
    flight.pieces.emplace_back(coin);
  }
  flight.landSound = audioPlayer(s, sounds, "CoinSound", "coin");
}

void buildFastStartView(Scene& s, const FeedbackNeeds& needs) {
  GameObject* cloud = &needs.player.cloud;
  // Trail and glow are children of the cloud and so move with it. The trail's order 8 lies behind
  // the character (9) and the hat (10), while the glow's 12 lies over both and over the ice block
  // (11).
  GameObject& trail =
      worldPicture(s, "FastStartTrail", cloud,
                   Sprite{"speed_trail", {1, 1, 1, 0.9f}, {2.4f, 1.2f}, 8}, "speedTurn");
  trail.transform().setLocalPosition({-1.2f, 0, 0});
  trail.animator()->setBool("speedTurn", true);
  GameObject& glow =
      worldPicture(s, "FastStartImmunity", cloud,
                   Sprite{"immunity_glow", {1, 1, 1, 1}, {1.9f, 1.5f}, 12}, "shieldTurn");
  glow.animator()->setBool("shieldTurn", true);
  GameObject& mark = ui::localized(
      ui::label(s, "FastStartMark", ui::rect(0.5f, 0, 0, 100, 220, 64, 6), "×10", 52, kGold),
      "FastStartMark");
  mark.setActive(false);
  auto& view = s.createObject("FastStartView").addBehaviour<FastStartView>();
  view.fastStart = needs.fastStart;
  view.controller = needs.player.controller;
  view.trail = trail;
  view.immunity = glow;
  view.mark = mark;
}

// Below the death buttons: the coins the run found and the level bar; under
// the best score, "New best!".
void buildRunSummary(Scene& s, const FeedbackNeeds& needs) {
  GameObject& dim = needs.deathCover.dim;
  const Color caption{0.8f, 0.86f, 1, 1};
  // Centred at 97 and 36 high, its top edge is at 115, just under the best score, whose box
  // (centre 146, height 60) ends at 116.
  GameObject& best = ui::under(
      dim, ui::localized(ui::label(s, "NewBest", ui::rect(0.5f, 0.5f, 150, 97, 260, 36, 31),
                                   "New best!", 28, kGold),
                         "NewBest"));
  best.setActive(false);
  // A localized caption, right-aligned against what it names.
  const auto captionOf = [&](const char* name, UiRect r, const char* text, const char* key) {
    GameObject& o = ui::under(dim, ui::localized(ui::label(s, name, r, text, 26, caption), key));
    o.label()->align = TextAlign::Right;
  };
  // Rows are laid out by box edges. This caption ends at -120 + 110 = -10, the icon spans 3 to 37,
  // and the left-aligned count starts at 110 - 65 = 45, so a longer number grows away from the
  // icon.
  captionOf("RunCoinsCaption", ui::rect(0.5f, 0.5f, -120, -88, 220, 40, 31), "Coins found",
            "RunCoins");
  ui::under(dim, ui::image(s, "RunCoinsIcon", ui::rect(0.5f, 0.5f, 20, -88, 34, 34, 31), "coin"));
  GameObject& coins = ui::under(
      dim, ui::label(s, "RunCoins", ui::rect(0.5f, 0.5f, 110, -88, 130, 40, 31), "+0", 30));
  coins.label()->align = TextAlign::Left;
  captionOf("RunLevelCaption", ui::rect(0.5f, 0.5f, -170, -140, 140, 40, 31), "Level",
            "LevelCaption");
  // From here to the end of the function this local name hides the type "level".
  GameObject& level = ui::under(
      dim, ui::label(s, "RunLevel", ui::rect(0.5f, 0.5f, -70, -140, 56, 40, 31), "1", 30));
  ui::under(dim, ui::image(s, "RunLevelTrack", ui::rect(0.5f, 0.5f, 110, -140, 260, 18, 31), "bar",
                           {0.2f, 0.25f, 0.4f, 0.7f}));
  // The bar has the same box as its track and is drawn one order higher, so the unfilled part
  // shows the track. It starts at 0 until the summary fills it.
  GameObject& bar =
      ui::under(dim, ui::image(s, "RunLevelBar", ui::rect(0.5f, 0.5f, 110, -140, 260, 18, 32),
                               "bar", {0.55f, 0.95f, 0.6f, 1}));
  bar.image()->filled = true;
  bar.image()->setFillAmount(0);

  auto& summary = s.createObject("RunSummary").addBehaviour<RunSummary>();
  summary.screen = needs.deathCover.screen;
  summary.scoreScript = needs.points;
  summary.coins = needs.progress.coins;
  summary.experience = needs.progress.experience;
  summary.levelScript = needs.levelScript;
  summary.newBest = best;
  summary.runCoins = coins;
  summary.levelText = level;
  summary.levelBar = bar;
}

void buildBossBeaten(Scene& s, const FeedbackNeeds& needs, GameObject& sounds) {
  // The burst has no parent, so switching off the boss's body does not take the burst with it.
  GameObject& burst = worldPicture(s, "BossBurst", nullptr,
                                   Sprite{"burst_piece", {1, 1, 1, 1}, {2.6f, 2.6f}, 14}, "burst");
  GameObject& banner =
      ui::localized(ui::label(s, "BossBeatenText", ui::rect(0.5f, 0.66f, 0, 0, 640, 80, 6),
                              "Boss beaten!", 56, kGold),
                    "BossBeaten");
  banner.setActive(false);
  auto& beaten = s.createObject("BossBeaten").addBehaviour<BossBeaten>();
  beaten.body = needs.bossLook;
  beaten.burst = burst;
  beaten.banner = banner;
  beaten.sound = audioPlayer(s, sounds, "BossBeatenSound", "boss_beaten");
}

}  // namespace

void buildFeedback(Scene& s, const FeedbackNeeds& needs) {
  // Made before the builders, three of which add their sound players to it.
  GameObject& sounds = s.createObject("FeedbackSounds");
  buildImpact(s, needs, sounds);
  buildCoinFlight(s, needs, sounds);
  buildFastStartView(s, needs);
  buildRunSummary(s, needs);
  buildBossBeaten(s, needs, sounds);
}

}  // namespace vortiga
