#pragma once
// The advertisements: `admob` shows one interstitial as soon as it has loaded,
// `admobInGame` one at every third death on the play field, and
// `AdmobRewarded` the rewarded advertisement that earns a wheel spin. Every
// request is tagged for child-directed treatment and carries nothing else.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"
#include "platform/services/ads.h"
#include "platform/services/date_time.h"

namespace vortiga {

class roulette;
class time;

namespace ads {
// The request every advertisement is loaded with.
AdRequest childDirectedRequest();
// The ad unit settings, with the local network's units as defaults.
std::string interstitialUnit(const Scene& s);
std::string rewardedUnit(const Scene& s);
}  // namespace ads

class admob : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(admob)

  AdHandle interstitial;

  void onStart() override;
  void onDestroy() override;

  void RequestInterstitial();
  void HandleInterstitialLoaded(Advertisement& sender, const AdEventArgs& args);
  void ShowInterstitial();
  // Waits one second, then shows the interstitial. Nothing starts it.
  Routine ShowAd();

 private:
  std::uint64_t loaded_ = 0;

  bool interstitialLoaded() const { return interstitial && interstitial->isLoaded(); }

  VORTIGA_FIELDS(admob, interstitialLoaded)
};

class admobInGame : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(admobInGame)

  static constexpr int MAX_COUNT_DEATH = 3;

  AdHandle interstitial;
  int countDeath = 0;

  // Subscribes to DeathEvent for the life of the object.
  void onStart() override;

  void RequestInterstitial();
  // The handler of DeathEvent: every third death is a chance for an interstitial.
  void ShowInterstitial();
  // Shows the loaded interstitial, requests no new one. Kept, though nothing calls it
  // and no control is bound to it.
  void ShowForcedInterstitial();

 private:
  bool interstitialLoaded() const { return interstitial && interstitial->isLoaded(); }

  VORTIGA_FIELDS(admobInGame, countDeath, interstitialLoaded)
};

class AdmobRewarded : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(AdmobRewarded)

  // Where the advertisement control stands, as it shows it.
  enum class Offer {
    Ready,          // pressing it shows the advertisement
    NoNetworkTime,  // the time could not be read (pressing it asks again)
    Checking,       // the network time is being asked
    Cooldown,       // the wheel's cooldown runs (the countdown shows beside it)
    Loading,        // no advertisement has loaded yet
  };

  // --- editor-set ---------------------------------------------------------------------
  Ref<roulette> rouletteScript;
  Ref<vortiga::time> timeScript;
  ObjectRef adControl;  // the control's image, dimmed while pressing it can do nothing
  ObjectRef adState;    // a localized label that says why the control does nothing

  // --- code-set -----------------------------------------------------------------------
  AdHandle rewardedAd;
  bool showing = false;         // shown and not yet closed
  bool waitingForTime = false;  // pressed: the advertisement shows when the time says so

  void onStart() override;
  // Offers the advertisement once the time asked for a press has come, loads
  // the next one after one closed, and shows the control's state.
  void onUpdate() override;
  // A reward still to come is kept by a listener that needs no behaviour.
  void onDestroy() override;

  // Makes the rewarded advertisement, loads it and listens to it; again each
  // time one has closed, as ad networks expect.
  void Init();
  // Bound to the control beside the wheel: asks the network time, and the
  // advertisement shows when it comes and the cooldown has run out.
  void ShowRewardedAd();
  void HandleUserEarnedReward(Advertisement& sender, const AdEventArgs& args);

  Offer offer() const;
  // A spin can be earned now: the network time is known, the cooldown has run
  // out and an advertisement has loaded (what a badge on the menu's Wheel shows).
  bool spinCanBeEarned() const;

 private:
  void unsubscribe();
  void showOffer();
  std::uint64_t reward_ = 0, closed_ = 0;
  bool reloadDue_ = false;
  DateTime rewardTime_;  // the network time that let the showing advertisement show
  std::optional<Offer> shownOffer_;

  bool rewardedLoaded() const { return rewardedAd && rewardedAd->isLoaded(); }

  VORTIGA_FIELDS(AdmobRewarded, rewardedLoaded, showing, waitingForTime, rouletteScript, timeScript,
                 adControl, adState)
};

}  // namespace vortiga
