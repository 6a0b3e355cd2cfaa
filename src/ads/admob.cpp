/*
 * Requests and shows ads for three scene components and keeps the rewarded ad's outcome in the
 * stored preferences. One component shows an interstitial as soon as it has loaded, another counts
 * deaths and tries one at a set count. The rewarded flow is spread over frames: a press asks for
 * network time, a later update reads the answer and may show the ad, and the reward callback
 * stores a spin and a new cooldown. Closing the ad only marks a reload, which the next update
 * carries out.
 */
#include "ads/admob.h"

#include "core/event_manager.h"
#include "economy/roulette.h"
#include "economy/time.h"
#include "platform/engine/localized_text.h"
#include "platform/engine/scene.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {

namespace ads {
// The interstitial loads and the rewarded load all take their request from here, so the
// child-directed tag is set in one place.
AdRequest childDirectedRequest() {
  AdRequest r;
  r.tagForChildDirectedTreatment = true;
  return r;
}

std::string interstitialUnit(const Scene& s) {
  return s.settings().get(settings_keys::interstitialUnit, "vortiga-interstitial");
}

std::string rewardedUnit(const Scene& s) {
  return s.settings().get(settings_keys::rewardedUnit, "vortiga-rewarded");
}
}  // namespace ads

namespace {
// Called only after show() has returned true, so a refused show is not counted as a started ad.
void adStarted(Scene& s, bool rewarded) {
  s.analytics().adStart(rewarded, s.ads().networkName(), "");
}
}  // namespace

// --- admob --------------------------------------------------------------------------------

void admob::onStart() {
  RequestInterstitial();
  loaded_ =
      interstitial->onAdLoaded.subscribe([this](Advertisement& sender, const AdEventArgs& args) {
        HandleInterstitialLoaded(sender, args);
      });
}

// The handler captures this, so it must be detached before the component goes. Zero stands for no
// subscription.
void admob::onDestroy() {
  if (interstitial && loaded_) interstitial->onAdLoaded.unsubscribe(loaded_);
  loaded_ = 0;
}

void admob::RequestInterstitial() {
  interstitial = scene().ads().createInterstitial(ads::interstitialUnit(scene()));
  interstitial->loadAd(ads::childDirectedRequest());
}

void admob::HandleInterstitialLoaded(Advertisement&, const AdEventArgs&) {
  ShowInterstitial();
}

void admob::ShowInterstitial() {
  if (!interstitial || !interstitial->isLoaded()) return;
  if (interstitial->show()) adStarted(scene(), false);
}

// The attempt after the pause passes the same loaded check, so an ad that is not ready by then is
// skipped without a retry here.
Routine admob::ShowAd() {
  co_await waitSeconds(1);
  ShowInterstitial();
}

// --- admobInGame -------------------------------------------------------------------------

void admobInGame::onStart() {
  countDeath = 0;
  RequestInterstitial();
  subscribe<&admobInGame::ShowInterstitial>(EventManager::DeathEvent);
}

void admobInGame::RequestInterstitial() {
  interstitial = scene().ads().createInterstitial(ads::interstitialUnit(scene()));
  interstitial->loadAd(ads::childDirectedRequest());
}

// With a limit of 3, deaths 1 and 2 return early and death 3 tries to show. The count restarts
// even if no ad was ready, so the next try comes 3 deaths later.
void admobInGame::ShowInterstitial() {
  ++countDeath;
  if (countDeath != MAX_COUNT_DEATH) return;
  if (interstitial && interstitial->isLoaded() && interstitial->show()) {
    RequestInterstitial();
    adStarted(scene(), false);
  }
  countDeath = 0;
}

void admobInGame::ShowForcedInterstitial() {
  if (!interstitial || !interstitial->isLoaded()) return;
  if (interstitial->show()) adStarted(scene(), false);
}

// --- AdmobRewarded --------------------------------------------------------------------------

void AdmobRewarded::onStart() {
  Init();
}

// The old ad's handlers are removed first, because the stored tokens belong to its events and are
// overwritten below.
void AdmobRewarded::Init() {
  unsubscribe();
  rewardedAd = scene().ads().createRewarded(ads::rewardedUnit(scene()));
  rewardedAd->loadAd(ads::childDirectedRequest());
  reward_ = rewardedAd->onUserEarnedReward.subscribe(
      [this](Advertisement& sender, const AdEventArgs& args) {
        HandleUserEarnedReward(sender, args);
      });
  // The next one is made in the next update, not inside the closing one's notification.
  closed_ = rewardedAd->onAdClosed.subscribe([this](Advertisement&, const AdEventArgs&) {
    showing = false;
    reloadDue_ = true;
  });
}

// Only starts the time check; onUpdate decides whether the ad shows. Presses during a pending
// check or an open ad are ignored.
void AdmobRewarded::ShowRewardedAd() {
  auto* cooldown = timeScript.get();
  if (!cooldown || waitingForTime || showing) return;
  // The time is read anew for every press; the frames go on meanwhile.
  waitingForTime = true;
  cooldown->AskNetworkTime();
}

void AdmobRewarded::onUpdate() {
  if (reloadDue_) {
    reloadDue_ = false;
    Init();
  }
  auto* cooldown = timeScript.get();
  // The press stays pending while the check runs and is used up by the first update after it ends,
  // whatever the result.
  if (waitingForTime && (!cooldown || !cooldown->checking)) {
    waitingForTime = false;
    // A network time that cannot be read shows nothing, like a running
    // cooldown; so does a wheel the player has left meanwhile.
    const auto passed = cooldown ? cooldown->CanContinue() : std::nullopt;
    const auto* wheel = rouletteScript.get();
    if (passed && *passed && wheel && wheel->gameObject().activeInHierarchy() && rewardedAd &&
        rewardedAd->isLoaded() && rewardedAd->show()) {
      showing = true;
      // Copied now because onDestroy may need this time for a callback that runs without the
      // component.
      rewardTime_ = cooldown->serverTime;
      adStarted(scene(), true);
    }
  }
  showOffer();
}

// The order sets which state wins: a running check hides an earlier failure, and a cooldown hides
// a missing ad. An empty CanContinue result does not equal false, so unknown time is not reported
// as a cooldown.
AdmobRewarded::Offer AdmobRewarded::offer() const {
  const auto* cooldown = timeScript.get();
  if (!cooldown) return Offer::NoNetworkTime;
  if (cooldown->checking || waitingForTime) return Offer::Checking;
  if (cooldown->timeFailed) return Offer::NoNetworkTime;
  if (cooldown->CanContinue() == std::optional<bool>(false)) return Offer::Cooldown;
  if (!rewardedAd || !rewardedAd->isLoaded()) return Offer::Loading;
  return Offer::Ready;
}

bool AdmobRewarded::spinCanBeEarned() const {
  const auto* cooldown = timeScript.get();
  return cooldown && cooldown->CanContinue() == std::optional<bool>(true) && rewardedAd &&
         rewardedAd->isLoaded();
}

// Runs every update but touches the widgets only when the offer changes.
void AdmobRewarded::showOffer() {
  const Offer now = offer();
  if (shownOffer_ == now) return;
  shownOffer_ = now;
  // Dimmed where a press can do nothing; bright when ready, and without
  // network time, where a press asks again.
  if (GameObject* o = adControl.get())
    if (UiImage* i = o->image())
      i->color.a = now == Offer::Ready || now == Offer::NoNetworkTime ? 1.0f : 0.4f;
  GameObject* o = adState.get();
  auto* text = o ? o->getBehaviour<LocalizedText>() : nullptr;
  if (!text) return;
  switch (now) {
    case Offer::NoNetworkTime:
      text->key = "NoNetworkTime";
      break;
    case Offer::Checking:
      text->key = "CheckingTime";
      break;
    case Offer::Loading:
      text->key = "AdLoading";
      break;
    default:
      text->key.clear();  // the countdown or the control itself says it
  }
  text->refresh();
}

void AdmobRewarded::HandleUserEarnedReward(Advertisement&, const AdEventArgs&) {
  scene().log().info("rewarded");
  {
    // The earned spin and the next cooldown are stored together.
    Preferences::Transaction t(scene().prefs());
    roulette::StorePendingSpin();
    if (auto* cooldown = timeScript.get()) cooldown->Save();
    t.commit();
  }
  // Comes after the commit; with no wheel present the spin is still stored.
  if (auto* wheel = rouletteScript.get()) wheel->TurnOnAvailable();
}

void AdmobRewarded::unsubscribe() {
  if (!rewardedAd) return;
  if (reward_) rewardedAd->onUserEarnedReward.unsubscribe(reward_);
  if (closed_) rewardedAd->onAdClosed.unsubscribe(closed_);
  reward_ = closed_ = 0;
}

void AdmobRewarded::onDestroy() {
  // Removes the handlers that capture this; the one added below captures only the preferences
  // pointer and a copied time.
  unsubscribe();
  if (!showing || !rewardedAd) return;
  // The card is still up: its reward, if it comes, is kept as a stored spin
  // and starts the cooldown from the network time that let it show.
  const DateTime from = rewardTime_;
  Preferences* prefs = &scene().prefs();
  rewardedAd->onUserEarnedReward.subscribe([prefs, from](Advertisement&, const AdEventArgs&) {
    Preferences::Transaction t(*prefs);
    roulette::StorePendingSpin();
    time::StoreEnd(*prefs, from);
    t.commit();
  });
}

}  // namespace vortiga
